// What a sheet may ask of the program: show another sheet, end the program.
// Sheets know this and nothing of each other.
#pragma once

#include <cstdint>

namespace eco::desktop {

// The seven sheets, named like their forms.
enum class Form : std::uint8_t { Form1 = 1, Form2, Form3, Form4, Form5, Form6, Form7 };

class Navigation {
 public:
  // Shows `form`; the sheet that asks hides itself, before or after.
  virtual void Show(Form form) = 0;
  void ReturnToInput() { Show(Form::Form1); }
  // What the input sheet's closing does: the event loop ends.
  virtual void EndProgram() = 0;

 protected:
  ~Navigation() = default;
};

}  // namespace eco::desktop
