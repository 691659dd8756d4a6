#pragma once
// What becomes of each routine a GOSUB or an event trap enters: whether a
// RETURN can end it, and whether every way through it ends the program
// instead (an exit handler: END, SYSTEM, RUN or CHAIN). A call inside a
// routine goes on after it only when the routine called can return, so a
// routine whose inner GOSUB leaves by GOTO cannot return either.
//
// A routine's body is what its start reaches along the edges a routine
// runs before it returns; those edges are the same for every routine, so
// they are found once for the program, and no routine's body is kept.
#include <cstdint>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct RoutineFate {
  std::uint32_t start = 0;   // its first statement
  bool trap = false;         // entered only by an event trap
  bool returns = false;      // a RETURN can be reached
  bool endsProgram = false;  // not returns, and every way through it ends the program
};

struct RoutineFates {
  std::vector<RoutineFate> routines;  // those of model.flow.routines, in their order
  // Per edge of model.flow.edges: one a routine runs along before it
  // returns (it stays within the routine, it does not leave a RETURN, and
  // a call's way on is open only when a routine it calls can return).
  std::vector<bool> withinRoutine;
};

RoutineFates routineFates(const ProgramModel& model);

// Per statement, the index of the first routine (in their order) whose
// body holds it; kNoStatement for a statement no routine runs.
std::vector<std::uint32_t> firstRoutineHolding(const ProgramFlow& flow, const RoutineFates& fates);

// Whether a statement reaches others along the edges within a routine,
// asked again and again: the statements are numbered by their strongly
// connected parts in two orders, and a statement reaches another of a
// different part only when its part is numbered higher in both, so a walk
// goes only where a target may still be reached, and often nowhere.
class WithinReach {
 public:
  WithinReach(const ProgramFlow& flow, const RoutineFates& fates);

  // Whether `from` reaches one of `targets` (itself counts).
  bool reachesAny(std::uint32_t from, const std::vector<std::uint32_t>& targets);
  bool reaches(std::uint32_t from, std::uint32_t to) { return reachesAny(from, {to}); }

  // Per statement, its part, of partCount(); a part is numbered after
  // every part it leads to.
  const std::vector<std::uint32_t>& parts() const { return first_; }
  std::uint32_t partCount() const { return parts_; }

 private:
  bool mayReach(std::uint32_t from, std::uint32_t to) const;

  const ProgramFlow& flow_;
  const std::vector<bool>& within_;
  std::vector<std::uint32_t> first_, second_;  // per statement, its part in either order
  std::uint32_t parts_ = 0;
  std::vector<std::uint32_t> walked_, sought_;  // per statement, the last walk that came, sought
  std::uint32_t walk_ = 0;
  std::vector<std::uint32_t> work_;
};

// Per statement, whether it reaches `target` along the edges within a
// routine: the routines whose start it marks are those that run `target`.
std::vector<bool> reachingWithinRoutine(const ProgramFlow& flow, const RoutineFates& fates,
                                        std::uint32_t target);

}  // namespace korva
