// The program's seven sheets, created once in a fixed order and alive until
// the program ends. The sheets know only Navigation; this is the one place
// that knows them all.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "app/navigation.h"
#include "app/regional_settings.h"

class QApplication;
class QWidget;

namespace eco::desktop {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;

// Font, quitting and the like, set once before the sheets are made.
void PrepareApplication(QApplication& application);

// Work done on a thread of its own beside the main thread, for Qt to find
// done later; Wait() where the main thread would need it.
class BackgroundLoad {
 public:
  explicit BackgroundLoad(void (*load)()) : loading_(load) {}
  ~BackgroundLoad() { Wait(); }
  BackgroundLoad(const BackgroundLoad&) = delete;
  BackgroundLoad& operator=(const BackgroundLoad&) = delete;
  void Wait();

 private:
  std::thread loading_;
};

// Reads the system's font configuration (some milliseconds of files).
// Started before the QApplication, so that it overlaps the connection to
// the display; waited for before the first widget, which asks for a font.
void LoadFontConfiguration();
// Opens Qt's image-format plugins (about 1.5 ms of files and loading),
// which the first icon or framed box would otherwise open on the main
// thread. Started after the QApplication: a Qt object made on another
// thread before it would make that thread Qt's main thread.
void LoadImageFormats();

class Program final : public Navigation {
 public:
  // Creates Form1 to Form7 in this order, all hidden; Form1 is the main
  // window and owns the input record the result sheets read.
  Program();
  // Creates Form1 only; Form2 to Form7 follow, in that order, at the first
  // CreateSecondarySheets() or the first use of one of them.
  struct MainWindowFirst {};
  explicit Program(MainWindowFirst);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  TForm1& Form1() const noexcept { return *form1_; }
  TForm2& Form2() { return CreateSecondarySheets(), *form2_; }
  TForm3& Form3() { return CreateSecondarySheets(), *form3_; }
  TForm4& Form4() { return CreateSecondarySheets(), *form4_; }
  TForm5& Form5() { return CreateSecondarySheets(), *form5_; }
  TForm6& Form6() { return CreateSecondarySheets(), *form6_; }
  TForm7& Form7() { return CreateSecondarySheets(), *form7_; }
  void CreateSecondarySheets();
  // Creates the next of Form2 to Form7 not made yet; false when all exist.
  // Start-up makes them one per turn of the event loop, so that the window
  // manager's activation and the user's first keys are not kept waiting.
  bool CreateNextSecondarySheet();

  void Show(Form form) override;
  // Runs the end action; by default the event loop ends.
  void EndProgram() override;

  // Replaces what EndProgram does (tests keep their event loop).
  void SetEndAction(std::function<void()> end) { end_ = std::move(end); }

 private:
  QWidget& Widget(Form form) const noexcept;

  RegionalSettings settings_;
  std::function<void()> end_;
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm2> form2_;
  std::unique_ptr<TForm3> form3_;
  std::unique_ptr<TForm4> form4_;
  std::unique_ptr<TForm5> form5_;
  std::unique_ptr<TForm6> form6_;
  std::unique_ptr<TForm7> form7_;
};

}  // namespace eco::desktop
