/*
 * Keeps the page's whole style sheet as one string fixed at compile time and hands it out through
 * pageStyle(). Colours and the bar's height are custom properties on :root, so the dark and
 * narrow-screen blocks change the page by setting those again rather than repeating the rules that
 * use them. The narrow and print blocks stand last because a media query adds no weight to a
 * selector: of two equal selectors the later one wins. The selectors are the ids and classes
 * written into the markup, such as #statements, #reserved, #variables and #io from
 * page_tables.cpp, so a name changes in both places or its rule stops matching.
 */
#include "export/page_style.h"

namespace korva {

namespace {

// The raw string ends only at the delimiter CSS with its bracket and quote, so the quotes and the
// backslash in "\25BE" reach the browser untouched. --bar must match the bar's real height: it
// sets that height, where table headings stick, and how far below the top a jump lands. With
// 2.75rem the scroll padding is 2.75 + 0.5 = 3.25rem, which keeps a target clear of the bar; table
// rows add a margin of their own for the sticky heading. Below 40rem the bar wraps and takes
// 5.2rem; in print it is hidden, hence 0px, written with its unit because calc() cannot add a bare
// 0 to a length.
constexpr std::string_view kStyle = R"CSS(
:root {
  color-scheme: light dark;
  --bar: 2.75rem;
  --fg: #1b1b1b; --bg: #ffffff; --muted: #595959; --rule: #d4d4d4; --panel: #f3f4f6;
  --head: #e8eaee; --link: #0645ad; --def: #000000; --kw: #6a2f8f; --var: #135e13;
  --io: #7a4200; --rem: #2a6478; --bad: #b00000; --unread: #7a5200; --target-rule: #1f6feb;
  --landed: #ffe36e; --landed-rule: #e0a800; --landed-fg: #1b1b1b; --found: #fde8e8;
  --diag: #fdf1dc; --hl: #ffc94d;
}
@media (prefers-color-scheme: dark) {
  :root {
    --fg: #e4e4e4; --bg: #15171b; --muted: #a9adb4; --rule: #3a3f47; --panel: #20242a;
    --head: #2a2f37; --link: #8cb4ff; --def: #ffffff; --kw: #d7a9ff; --var: #8ad98a;
    --io: #ffb870; --rem: #7fc4da; --bad: #ff8a80; --unread: #e8c070; --target-rule: #6ea8ff;
    --landed: #5b4700; --landed-rule: #d9a400; --landed-fg: #ffffff; --found: #3d1f1f;
    --diag: #3a2e14; --hl: #806000;
  }
}
* { box-sizing: border-box; }
html { scroll-padding-top: calc(var(--bar) + 0.5rem); }
body {
  margin: 0; font-family: system-ui, sans-serif; line-height: 1.45; color: var(--fg);
  background: var(--bg); overflow-wrap: break-word;
}
main { padding: 0 1rem 3rem; }
h1 { font-size: 1.45rem; margin: 0.8rem 0 0.3rem; overflow-wrap: anywhere; }
h2 { font-size: 1.2rem; margin: 2rem 0 0.5rem; }
h3 { font-size: 1.05rem; margin: 1.2rem 0 0.4rem; }
code { overflow-wrap: anywhere; }
a { color: var(--link); text-decoration: none; }
a:hover { text-decoration: underline; }
.what { color: var(--muted); margin-top: 0; }

#bar {
  position: sticky; top: 0; z-index: 20; height: var(--bar); display: flex; align-items: center;
  gap: 0.4rem; padding: 0 0.6rem; background: var(--panel); border-bottom: 1px solid var(--rule);
}
#bar .menu { position: relative; min-width: 0; }
#bar summary {
  cursor: pointer; list-style: none; padding: 0.25rem 0.5rem; border: 1px solid var(--rule);
  border-radius: 4px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;
  max-width: 14rem; background: var(--bg);
}
#bar summary::-webkit-details-marker { display: none; }
#bar summary::after { content: " \25BE"; }
.panel {
  position: absolute; top: calc(100% + 0.35rem); left: 0; z-index: 30;
  width: min(30rem, calc(100vw - 1.2rem)); max-height: 70vh; overflow: auto;
  background: var(--bg); border: 1px solid var(--rule); border-radius: 4px;
  box-shadow: 0 4px 14px rgba(0, 0, 0, 0.25); padding: 0.3rem 0;
}
.panel a { display: block; padding: 0.2rem 0.7rem; }
.panel ol { list-style: none; margin: 0; padding: 0; }
.panel li { display: flex; gap: 0.4rem; align-items: baseline; }
.panel li > a:first-child { flex: 1; min-width: 0; overflow-wrap: anywhere; }
.panel .callers { flex: none; color: var(--muted); font-size: 0.85em; }
#bar form { margin: 0; min-width: 0; }
#find { position: relative; flex: 1 1 10rem; }
#bar input {
  font: inherit; width: 100%; padding: 0.25rem 0.45rem; border: 1px solid var(--rule);
  border-radius: 4px; background: var(--bg); color: var(--fg);
}
#goto { flex: 0 0 5.5rem; }
#results .kind { color: var(--muted); font-size: 0.85em; }
#results a.hit { display: flex; justify-content: space-between; gap: 0.6rem; }
#results a.hit:first-child { background: var(--head); }
#results .none { padding: 0.2rem 0.7rem; color: var(--muted); }
#up { flex: none; padding: 0.2rem 0.45rem; border: 1px solid var(--rule); border-radius: 4px; }

.summary { color: var(--muted); margin-top: 0; }
.stopped {
  border: 2px solid var(--bad); border-radius: 6px; padding: 0.2rem 1rem; margin: 1rem 0;
  background: var(--found);
}
ul.msgs { padding-left: 1.2rem; }
ul.msgs .sev { font-weight: bold; }
ul.msgs .error .sev, .bad { color: var(--bad); }
ul.msgs .chk { color: var(--muted); }

.listing {
  font-family: ui-monospace, monospace; font-size: 0.9rem; border: 1px solid var(--rule);
  overflow-x: auto; max-width: 100%;
}
.lines { display: inline-block; min-width: 100%; padding: 0.3rem 0; }
.line { white-space: pre; padding-right: 0.6rem; background: var(--bg); scroll-margin-top: 40vh; }
.g {
  position: sticky; left: 0; display: inline-block; background: inherit;
  border-right: 1px solid var(--rule); margin-right: 0.5rem; user-select: none;
}
.fl { display: inline-block; width: 3.6em; padding-right: 0.4em; text-align: right; color: var(--muted); }
.rc { display: inline-block; width: 2.4em; text-align: right; font-size: 0.85em; }
.mk { display: inline-block; width: 1.4em; text-align: center; font-weight: bold; }
.mk.f { color: var(--bad); } .mk.d { color: var(--io); }
.line.tgt .g { box-shadow: inset 3px 0 var(--target-rule); }
.line.fnd { background: var(--found); }
.line.dia { background: var(--diag); }
.line.stop { background: var(--found); }
.line.after { color: var(--muted); }
.line .def { font-weight: bold; color: var(--def); }
.line .kw { color: var(--kw); } .line .var { color: var(--var); } .line .io { color: var(--io); }
.line .rem { color: var(--rem); font-style: italic; }
.line .bad { color: var(--bad); font-weight: bold; }
.line .unread { color: var(--unread); text-decoration: underline dotted; }
.line .none { color: inherit; }
.line .out { color: var(--link); text-decoration: underline; }
.line .hl { background: var(--hl); color: var(--landed-fg); border-radius: 2px; outline: 1px solid var(--landed-rule); }
:is(.line, tr, h3, .stopped):target {
  background: var(--landed); color: var(--landed-fg); outline: 2px solid var(--landed-rule);
}
.line:target .kw, .line:target .var, .line:target .io, .line:target .rem, .line:target a,
tr:target a { color: var(--landed-fg); }

table { border-collapse: separate; border-spacing: 0; max-width: 100%; margin: 0.5rem 0; }
th, td { border-bottom: 1px solid var(--rule); padding: 0.2rem 0.55rem; text-align: left; vertical-align: top; }
thead th { position: sticky; top: var(--bar); z-index: 5; background: var(--head); }
tbody tr { scroll-margin-top: calc(var(--bar) + 2.6rem); }
td.refs { overflow-wrap: anywhere; }
td.name {
  font-family: ui-monospace, monospace; white-space: pre-wrap; overflow-wrap: anywhere;
  min-width: 11ch;
}
td.unread { color: var(--unread); }

/* The tables below the listing are laid out when the reader comes near
   them: the page of a long program opens sooner. */
#statements, #reserved, #variables, #io { content-visibility: auto; contain-intrinsic-size: auto 2000px; }
.legend { max-width: 60rem; }
.legend dt { font-weight: bold; }
.legend dd { margin: 0 0 0.4rem 1.2rem; }
.zoom { display: flex; gap: 0.4rem; margin: 0.4rem 0; }
.zoom button {
  font: inherit; padding: 0.15rem 0.7rem; border: 1px solid var(--rule); border-radius: 4px;
  background: var(--panel); color: var(--fg); cursor: pointer;
}
.graph {
  overflow: auto; max-height: 85vh; max-width: 100%; border: 1px solid var(--rule);
  background: #ffffff;
}
.graph svg { display: block; }

@media (max-width: 40rem) {
  :root { --bar: 5.2rem; }
  #bar { flex-wrap: wrap; align-content: center; row-gap: 0.35rem; padding: 0.3rem 0.5rem; }
  #bar summary { max-width: 9.5rem; }
  #bar .menu { position: static; }
  #bar .menu .panel { left: 0.5rem; right: 0.5rem; width: auto; }
  #find { flex: 1 1 60%; order: 5; }
  #goto { flex: 1 1 25%; order: 6; }
  #up { margin-left: auto; }
  main { padding: 0 0.6rem 3rem; }
  .fl { width: 2.9em; padding-right: 0.3em; font-size: 0.8em; }
  .rc { width: 1.9em; }
  .mk { width: 1.1em; }
  .g { margin-right: 0.3rem; }
  table { font-size: 0.9rem; }
  th, td { padding: 0.2rem 0.3rem; }
}

@media print {
  :root { --bar: 0px; }
  #bar, .zoom, #results { display: none !important; }
  body { font-size: 10pt; line-height: 1.3; background: #ffffff; color: #000000; }
  main { padding: 0; }
  section { break-before: page; }
  section:first-of-type { break-before: auto; }
  h2 { break-after: avoid; }
  .listing { overflow: visible; border: none; font-size: 8.5pt; line-height: 1.2; }
  #statements, #reserved, #variables, #io { content-visibility: visible; }
  .lines { display: block; }
  .line {
    white-space: pre-wrap; overflow-wrap: anywhere; padding-left: 7.8em; text-indent: -7.8em;
    break-inside: avoid;
  }
  .g { position: static; text-indent: 0; }
  thead { display: table-header-group; }
  thead th { position: static; }
  table { font-size: 8.5pt; line-height: 1.25; }
  th, td { padding: 0.05rem 0.4rem; }
  tr { break-inside: avoid; }
  a { color: inherit; }
  .graph { overflow: visible; max-height: none; border: none; }
  .graph svg { max-width: 100%; height: auto; }
}
)CSS";

}  // namespace

// Takes no argument, since the sheet adapts through its own media queries. The order of the rules
// for a listing line matters: .line.fnd, .line.dia, .line.stop and the :target rule weigh the
// same, so the :target rule comes after them to let the landing colour win on a line that also has
// a finding. The coloured words inside need the longer .line:target .kw selectors, or they would
// keep their own colours on the landing background. The gutter .g inherits the line's background
// because it is sticky: were it transparent, the code scrolled sideways would show through the
// numbers.
std::string_view pageStyle() {
  // The view points at a literal with static storage, so it stays valid for the whole run, and
  // nothing is copied or allocated. One figure in the text depends on others: the 7.8em hanging
  // indent of printed lines is the width of the wide gutter, 3.6em + 2.4em at 0.85 size (2.04em) +
  // 1.4em, plus its border and 0.5rem margin, about 0.8em at 8.5pt with a 16px root. Change a
  // gutter column and this indent must follow, or wrapped lines no longer start under the code.
  return kStyle;
}

}  // namespace korva
