/*
 * Measures what a loaded program model costs in heap memory. A generated program is loaded between
 * two readings of the allocator's counter, and their difference is printed beside a breakdown
 * summed from the capacities of the model's containers.
 */
#include <cstdio>
#include <malloc.h>
#include "bench/generated_program.h"
#include "model/load_program.h"
// Slots reserved but unused count too; what an element itself owns on the heap must be added
// apart.
template <class V> size_t cap(const V& v) { return v.capacity() * sizeof(typename V::value_type); }
// Up to 15 characters fit inside a libstdc++ string itself; a longer one has a heap block with
// room for the closing null.
size_t str(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }
int main() {
  const std::string bytes = korva::bench::generatedProgramFile(15000);
  auto before = mallinfo2().uordblks;
  auto m = korva::loadProgramBytes(bytes, "PROG.BAS");
  auto after = mallinfo2().uordblks;
  std::printf("bytes %zu, heap in use by model %zu\n", bytes.size(), after - before);
  size_t lines = cap(m.lines); for (auto& l : m.lines) lines += str(l);
  size_t names = cap(m.names), places = 0, uses = 0, st = 0, nuses = 0, nplaces = 0;
  for (auto& n : m.names) { places += cap(n.places); uses += cap(n.uses); st += cap(n.statements); nuses += n.uses.size(); nplaces += n.places.size(); }
  auto& f = m.flow;
  size_t flow = cap(f.lineStart) + cap(f.statementLine) + cap(f.runOrder) + cap(f.edges) + cap(f.edgeStart) + cap(f.loops) + cap(f.routines) + cap(f.operandStart);
  std::printf("lines %zu\ncode vec %zu\npieces %zu (%zu)\nstatements %zu (%zu)\noperands %zu (%zu)\nrefs %zu (%zu)\nnames %zu places %zu (%zu) uses %zu (%zu) stmts %zu\nflow %zu (edges %zu)\nstatements vec %zu\n",
    lines, cap(m.code), cap(m.store.pieces), m.store.pieces.size(), cap(m.store.statements), m.store.statements.size(), cap(m.store.operands), m.store.operands.size(), cap(m.references), m.references.size(), names, places, nplaces, uses, nuses, st, flow, f.edges.size(), cap(m.statements));
}
