#pragma once

// Touch answers written as the tests spell them: a token refused, or a token
// and the move it starts.

#include <optional>

#include "rules/moves.h"
#include "rules/touch_choice.h"

namespace crossrace::test {

inline TouchChoice refusedTouch(int token) {
  return {token, std::nullopt};
}
inline TouchChoice leavesYard(int token) {
  return {token, Move{MoveKind::LeaveYard, token}};
}
inline TouchChoice movesSix(int token) {
  return {token, Move{MoveKind::SixMove, token}};
}
inline TouchChoice movesValue(int token) {
  return {token, Move{MoveKind::Steps, token}};
}

}  // namespace crossrace::test
