// The command line checks its input texts with the period files' rules.
#pragma once

#include "input/file_text.h"

namespace eco::cli {

using eco::AppendHexEscape;
using eco::IsControlByte;
using eco::Printable;
using eco::TextProblem;

}  // namespace eco::cli
