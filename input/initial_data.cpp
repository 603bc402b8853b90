/*
 * Keeps the text of box n at index n - 1; both setters store the text first and then tell the
 * listener, if any.
 */
#include "input/initial_data.h"

namespace eco {

std::optional<Field> FindField(std::string_view key) noexcept {
  for (const FieldInfo& f : kFields) {
    // Exact, case-sensitive match: "WorkedDays" and "Edit13" both give box 13.
    if (f.name == key || f.box == key) return f.field;
  }
  return std::nullopt;
}

InitialData::InitialData() {
  for (const FieldInfo& f : kFields) texts_[BoxNumber(f.field) - 1] = std::string(f.initial);
}

void InitialData::Set(Field f, std::string text) {
  std::string& slot = texts_[BoxNumber(f) - 1];
  slot = std::move(text);
  if (listener_ != nullptr) listener_->FieldChanged(f, slot);
}

void InitialData::Assign(Field f, std::string_view text) {
  std::string& slot = texts_[BoxNumber(f) - 1];
  slot.assign(text);
  if (listener_ != nullptr) listener_->FieldChanged(f, slot);
}

}  // namespace eco
