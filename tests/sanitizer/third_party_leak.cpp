// Checks tests/lsan.supp under LeakSanitizer: a block that libdbus
// allocates and never frees is suppressed ("third-party"), one leaked by
// this program itself ("own") is still reported.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

// Not inlined: no pointer to the block outlives the call's frame.
__attribute__((noinline)) void LeakThroughLibdbus() {
  void* library = dlopen("libdbus-1.so.3", RTLD_NOW);
  if (!library) {
    std::puts("no libdbus");
    return;
  }
  using NewCall = void* (*)(const char*, const char*, const char*, const char*);
  auto new_call = reinterpret_cast<NewCall>(dlsym(library, "dbus_message_new_method_call"));
  if (!new_call) return;
  void* message = new_call("org.example.Test", "/org/example/Test", "org.example.Test", "Ping");
  std::printf("libdbus message %s\n", message ? "made" : "refused");
}

__attribute__((noinline)) void LeakOurOwn() {
  char* block = new char[7000];
  block[0] = 1;
  std::printf("own block %d\n", block[0]);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "own") == 0) {
    LeakOurOwn();
  } else {
    LeakThroughLibdbus();
  }
  return 0;
}
