// The about box: who made the program and whom to ask.
#pragma once

#include "app/form_base.h"
#include "app/navigation.h"

namespace eco::desktop {

class TForm3 : public FormBase {
  Q_OBJECT

 public:
  explicit TForm3(Navigation& navigation);

  void Button1Click();  // "ОК"
  void FormClose() override;

 private:
  void ReturnToInputSheet();

  Navigation& navigation_;
};

}  // namespace eco::desktop
