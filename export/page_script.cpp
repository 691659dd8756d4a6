/*
 * Keeps the page's script as one constant and hands out a view of it. The script runs at once as a
 * function that calls itself, and looks up the bar, the forms and the result box as it starts, so
 * it must stand after them in the page. It works on the finished HTML: line ids and name rows are
 * its only data. The goto form and the search box share lineOfNumber, which picks a line, and
 * land, which moves there. The lists of numbers and names are built on first use and then kept, so
 * rows or lines added later would not be found.
 */
#include "export/page_script.h"

namespace korva {

namespace {

constexpr std::string_view kScript = R"JS(
(function () {
  'use strict';
  var byId = function (id) { return document.getElementById(id); };
  var bar = byId('bar');

  // The section the reader is in, shown in the bar.
  var current = byId('current');
  var sections = Array.prototype.slice.call(document.querySelectorAll('main > section[id]'));
  function showCurrent() {
    var edge = bar.offsetHeight + 24;
    var name = 'Contents';
    for (var i = 0; i < sections.length; i++) {
      if (sections[i].getBoundingClientRect().top > edge) break;
      name = sections[i].querySelector('h2').textContent;
    }
    current.textContent = name;
  }
  var waiting = false;
  window.addEventListener('scroll', function () {
    if (waiting) return;
    waiting = true;
    window.requestAnimationFrame(function () { waiting = false; showCurrent(); });
  }, { passive: true });
  showCurrent();

  function closeMenus() {
    var open = bar.querySelectorAll('details[open]');
    for (var i = 0; i < open.length; i++) open[i].open = false;
  }
  bar.addEventListener('click', function (e) {
    if (e.target.closest('a')) closeMenus();
  });
  document.addEventListener('click', function (e) {
    if (!e.target.closest('#bar')) { closeMenus(); hideResults(); }
  });

  // A name highlighted in the line a click lands on.
  function highlight(lineId, nameRow) {
    var old = document.querySelectorAll('.line .hl');
    for (var i = 0; i < old.length; i++) old[i].classList.remove('hl');
    var line = byId(lineId);
    if (!line || !nameRow) return;
    var uses = line.querySelectorAll('a[href="#' + nameRow + '"]');
    for (var j = 0; j < uses.length; j++) uses[j].classList.add('hl');
  }
  document.addEventListener('click', function (e) {
    var a = e.target.closest('a[href^="#"]');
    if (!a) return;
    var row = a.closest('table.names tr[id]');
    if (row && a.closest('td.refs')) highlight(a.getAttribute('href').slice(1), row.id);
  });

  function land(id, nameRow) {
    if (location.hash === '#' + id) {
      var el = byId(id);
      if (el) el.scrollIntoView({ block: 'center' });
    } else {
      location.hash = id;
    }
    highlight(id, nameRow);
  }

  // Statement numbers: the line of the number, or of the next one there is.
  var numbers = null;
  function lineOfNumber(n) {
    if (byId('L' + n)) return 'L' + n;
    if (!numbers) {
      numbers = Array.prototype.map.call(document.querySelectorAll('.line[id^="L"]'), function (l) {
        return parseInt(l.id.slice(1), 10);
      }).sort(function (a, b) { return a - b; });
    }
    for (var i = 0; i < numbers.length; i++) {
      if (numbers[i] >= n) return 'L' + numbers[i];
    }
    return null;
  }

  byId('goto').addEventListener('submit', function (e) {
    e.preventDefault();
    var field = byId('goto-line');
    var n = parseInt(field.value, 10);
    var id = isNaN(n) ? null : lineOfNumber(n);
    field.setCustomValidity(id ? '' : 'No line ' + field.value);
    if (id) land(id, null); else field.reportValidity();
  });

  // The search box: names from the tables, statement numbers from the
  // listing; each hit lands on its definition.
  var names = null;
  function nameIndex() {
    if (names) return names;
    names = [];
    var rows = document.querySelectorAll('table.names tbody tr[id]');
    for (var i = 0; i < rows.length; i++) {
      var text = rows[i].cells[0].textContent;
      names.push({
        text: text, key: text.toUpperCase(), row: rows[i].id, def: rows[i].getAttribute('data-def'),
        kind: rows[i].closest('section').querySelector('h2').textContent
      });
    }
    return names;
  }
  var results = byId('results');
  var field = byId('find-text');
  function hideResults() { results.hidden = true; }
  function hits(query) {
    var q = query.trim().toUpperCase();
    var found = [];
    if (!q) return found;
    if (/^\d+$/.test(q)) {
      var line = lineOfNumber(parseInt(q, 10));
      if (line) found.push({ text: line.slice(1), kind: 'statement', def: line, row: null });
    }
    var same = [], starts = [], within = [];
    var all = nameIndex();
    for (var i = 0; i < all.length; i++) {
      var at = all[i].key.indexOf(q);
      if (all[i].key === q) same.push(all[i]);
      else if (at === 0) starts.push(all[i]);
      else if (at > 0) within.push(all[i]);
    }
    return found.concat(same, starts, within).slice(0, 40);
  }
  function addHit(h) {
    var a = document.createElement('a');
    a.className = 'hit';
    a.href = '#' + h.def;
    var name = document.createElement('span');
    name.textContent = h.text;
    var kind = document.createElement('span');
    kind.className = 'kind';
    kind.textContent = h.kind;
    a.appendChild(name);
    a.appendChild(kind);
    a.addEventListener('click', function (e) {
      e.preventDefault();
      hideResults();
      land(h.def, h.row);
    });
    results.appendChild(a);
  }
  function showHits() {
    var found = hits(field.value);
    results.textContent = '';
    if (!field.value.trim()) { hideResults(); return found; }
    for (var i = 0; i < found.length; i++) addHit(found[i]);
    if (!found.length) {
      var none = document.createElement('div');
      none.className = 'none';
      none.textContent = 'Nothing found';
      results.appendChild(none);
    }
    results.hidden = false;
    return found;
  }
  field.addEventListener('input', showHits);
  byId('find').addEventListener('submit', function (e) {
    e.preventDefault();
    var found = showHits();
    if (found.length && found[0].def) { hideResults(); land(found[0].def, found[0].row); }
  });
  document.addEventListener('keydown', function (e) {
    if (e.key === '/' && document.activeElement.tagName !== 'INPUT') {
      e.preventDefault();
      field.focus();
    } else if (e.key === 'Escape') {
      hideResults();
      closeMenus();
    }
  });

  // The subroutine graph's zoom: its natural size first, labels at text size.
  var picture = document.querySelector('.graph svg');
  if (picture) {
    var width = picture.width.baseVal.value, height = picture.height.baseVal.value, scale = 1;
    var box = picture.parentNode;
    var apply = function () {
      picture.setAttribute('width', String(width * scale));
      picture.setAttribute('height', String(height * scale));
    };
    var actions = {
      'in': function () { scale = Math.min(scale * 1.25, 8); },
      'out': function () { scale = Math.max(scale / 1.25, 0.05); },
      'fit': function () { scale = Math.min(1, box.clientWidth / width, box.clientHeight / height); },
      'actual': function () { scale = 1; }
    };
    var buttons = document.querySelectorAll('.zoom button');
    for (var b = 0; b < buttons.length; b++) {
      buttons[b].addEventListener('click', function (e) {
        actions[e.currentTarget.getAttribute('data-zoom')]();
        apply();
      });
    }
  }
})();
)JS";

}  // namespace

// The script leans on names written elsewhere, and a change to one side needs the other. Ids
// beginning with L come from the anchors of the page facts, and lines without such an id are left
// out of the number search. The listing links a name as #N and its index; highlight looks for
// links to the clicked row's id, so the rows of the name tables must carry the same ids. Each
// row's data-def must hold the id of the line to land on, and each zoom button's data-zoom one of
// the four actions.
std::string_view pageScript() {
  // Nothing is copied: the view refers to a string literal, which lives as long as the program, so
  // a caller may keep it. It begins with the line break that follows the opening delimiter.
  return kScript;
}

}  // namespace korva
