// The about box: who made the program and whom to ask.
#pragma once

#include "ui/form_base.h"

namespace eco::desktop {

class Program;

class TForm3 : public FormBase {
  Q_OBJECT

 public:
  explicit TForm3(Program& program);

  void Button1Click();  // "ОК"
  void FormClose() override;

 private:
  void ReturnToInputSheet();

  Program& program_;
};

}  // namespace eco::desktop
