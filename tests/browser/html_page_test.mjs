// The exported pages in a real browser (headless Chromium over the
// DevTools protocol), as a reader uses them on a desktop, on a phone and on
// paper. Each page, at 1400x900 and at 390x844: loads without a console
// error, needs nothing outside itself, every internal link leads to an
// element that exists, the page never scrolls sideways and nothing is
// wider than the window but inside the listing's and the graph's own
// boxes, the search box finds a name and a statement number and lands on
// each, the routine index leads to its lines, a landed row stands below
// the sticky headings; printed, no row is wider than the paper; dark, the
// background changes and text keeps its contrast. Clicking a GOTO brings
// its target line into view, highlighted. The largest program's load and
// first paint are printed, and its screenshots kept in OUTDIR.
// Usage: node html_page_test.mjs KORVATEX SAMPLE_PAGE FIXTURES CORPUS OUTDIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [korvatex, samplePage, fixtures, corpus, outDir] = process.argv.slice(2);
const SKIP = 77;
const SIZES = [{ name: 'desktop', width: 1400, height: 900 }, { name: 'phone', width: 390, height: 844 }];
const PAPER = { width: 720, height: 1000 };  // A4 less its margins, at 96 pixels an inch
const LANDED_BACKGROUND = 'rgb(255, 227, 110)';
const MIN_CONTRAST = 4.5;

function findBrowser() {
  for (const candidate of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (fs.existsSync(candidate)) return candidate;
  }
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (dir && fs.existsSync(p)) return p;
    }
  }
  return null;
}

function exportPage(program, out) {
  try {
    execFileSync(korvatex, ['export', 'html', '-o', out, program], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    if (e.status !== 1 || !fs.existsSync(out)) throw e;  // a stopped program still has its page
  }
}

const failures = [];
const fail = (text) => failures.push(text);

async function openPage(browser, file, size) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.setViewport({ width: size.width, height: size.height });
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  return { page, problems };
}

// Every link is internal and resolves; nothing is loaded from outside.
async function checkLinks(page, name) {
  const result = await page.evaluate(() => {
    const broken = [];
    const external = [];
    for (const a of document.querySelectorAll('a')) {
      const href = a.getAttribute('href') ?? a.getAttributeNS('http://www.w3.org/1999/xlink', 'href');
      if (href === null) continue;
      if (!href.startsWith('#')) external.push(href);
      else if (!document.getElementById(decodeURIComponent(href.slice(1)))) broken.push(href);
    }
    for (const e of document.querySelectorAll('[src], link[href]')) external.push(e.outerHTML.slice(0, 80));
    return { broken, external };
  });
  if (result.broken.length) fail(`${name}: ${result.broken.length} links lead nowhere, e.g. ${result.broken.slice(0, 5)}`);
  if (result.external.length) fail(`${name}: needs outside files: ${result.external.slice(0, 3)}`);
}

// Nothing wider than the window outside the boxes that scroll by themselves
// (every part laid out, also those the page lays out only when near).
async function checkWidth(page, name, label) {
  const found = await page.evaluate(() => {
    const all = document.createElement('style');
    all.textContent = '* { content-visibility: visible !important; }';
    document.head.appendChild(all);
    const width = document.documentElement.clientWidth;
    const wide = [];
    for (const el of document.querySelectorAll('body *')) {
      if (el.closest('.listing, .graph, details:not([open]) .panel, #results[hidden]')) continue;
      const box = el.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.right > width + 1 || box.left < -1) wide.push(`${el.tagName}.${el.className}#${el.id} ${Math.round(box.left)}..${Math.round(box.right)}`);
    }
    const scroll = document.documentElement.scrollWidth;
    all.remove();
    return { scroll, width, wide };
  });
  if (found.scroll > found.width) fail(`${name} ${label}: the page scrolls sideways (${found.scroll} px in ${found.width})`);
  if (found.wide.length) fail(`${name} ${label}: ${found.wide.length} elements wider than the window, e.g. ${found.wide.slice(0, 3)}`);
}

// Each menu of the bar, opened, stands inside the window.
async function checkMenus(page, name, label) {
  const outside = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const out = [];
    for (const menu of document.querySelectorAll('#bar details')) {
      menu.open = true;
      const box = menu.querySelector('.panel').getBoundingClientRect();
      if (box.left < 0 || box.right > width + 1) out.push(`${menu.id} ${Math.round(box.left)}..${Math.round(box.right)}`);
      menu.open = false;
    }
    return out;
  });
  if (outside.length) fail(`${name} ${label}: menus outside the window: ${outside}`);
}

// Whether the element with `id` is the :target and lies in the window
// below the bar.
async function landedOn(page, id) {
  return page.evaluate((id) => {
    const el = document.getElementById(id);
    if (!el) return { exists: false };
    const box = el.getBoundingClientRect();
    const bar = document.getElementById('bar').getBoundingClientRect();
    return {
      exists: true,
      target: el.matches(':target'),
      inView: box.top >= bar.bottom - 1 && box.top < window.innerHeight,
      hash: location.hash,
    };
  }, id);
}

async function waitForHash(page, hash) {
  await page.waitForFunction((h) => location.hash === h, { timeout: 5000 }, hash);
}

// Types into the search box and presses Enter: the first hit is taken.
async function search(page, text) {
  await page.evaluate(() => { location.hash = ''; window.scrollTo(0, 0); });
  await page.click('#find-text', { clickCount: 3 });
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

async function checkSearch(page, name, label) {
  const probe = await page.evaluate(() => {
    const rows = [...document.querySelectorAll('#variables tbody tr[id]')];
    const row = rows[Math.floor(rows.length / 2)];
    const lines = [...document.querySelectorAll('.line[id^="L"]')];
    const line = lines[Math.floor(lines.length * 0.8)];
    return {
      name: row ? row.cells[0].textContent : null,
      def: row ? row.getAttribute('data-def') : null,
      line: line ? line.id.slice(1) : null,
    };
  });
  if (probe.name && probe.def !== 'listing') {
    await search(page, probe.name);
    await waitForHash(page, `#${probe.def}`).catch(() => {});
    const seen = await landedOn(page, probe.def);
    if (!seen.target || !seen.inView) fail(`${name} ${label}: searching ${probe.name} does not land on ${probe.def} (${JSON.stringify(seen)})`);
  }
  if (probe.line) {
    await search(page, probe.line);
    await waitForHash(page, `#L${probe.line}`).catch(() => {});
    const seen = await landedOn(page, `L${probe.line}`);
    if (!seen.target || !seen.inView) fail(`${name} ${label}: searching ${probe.line} does not land on it (${JSON.stringify(seen)})`);
  }
}

// The index of routines: each entry leads to a line of the listing; the
// first one opened from the bar lands there.
async function checkRoutineIndex(page, name, label) {
  const entries = await page.evaluate(() => [...document.querySelectorAll('#routine-menu li > a:first-child')]
    .map((a) => ({ href: a.getAttribute('href'), ok: !!document.getElementById(a.getAttribute('href').slice(1)) })));
  const bad = entries.filter((e) => !e.ok);
  if (bad.length) fail(`${name}: ${bad.length} routine index entries lead nowhere`);
  if (!entries.length) return;
  const pick = entries[Math.floor(entries.length / 2)];
  await page.evaluate(() => { location.hash = ''; window.scrollTo(0, 0); });
  await page.click('#routine-menu summary');
  await page.click(`#routine-menu a[href="${pick.href}"]`);
  await waitForHash(page, pick.href).catch(() => {});
  const seen = await landedOn(page, pick.href.slice(1));
  if (!seen.target || !seen.inView) fail(`${name} ${label}: the routine index entry ${pick.href} does not land (${JSON.stringify(seen)})`);
}

// The count beside a line leads to the row of who refers to it, which
// stands below the table's sticky headings.
async function checkLandedRow(page, name, label) {
  const href = await page.evaluate(() => {
    const links = document.querySelectorAll('.line a.rc');
    return links.length ? links[Math.floor(links.length / 2)].getAttribute('href') : null;
  });
  if (!href) return;
  await page.evaluate((h) => { location.hash = h; }, href);
  await waitForHash(page, href);
  const seen = await page.evaluate((id) => {
    const row = document.getElementById(id).getBoundingClientRect();
    const heading = document.getElementById(id).closest('table').querySelector('thead th').getBoundingClientRect();
    return { row: row.top, heading: heading.bottom, inView: row.top < window.innerHeight };
  }, href.slice(1));
  if (seen.row < seen.heading - 1 || !seen.inView) fail(`${name} ${label}: ${href} lands under the headings (${JSON.stringify(seen)})`);
}

// A statement clicked in a variable's row lands on its line with the
// variable highlighted there.
async function checkHighlight(page, name, label) {
  const pick = await page.evaluate(() => {
    const rows = [...document.querySelectorAll('#variables tbody tr[id]')].filter((r) => r.querySelector('td.refs a'));
    const row = rows[Math.floor(rows.length / 3)];
    if (!row) return null;
    const links = row.querySelectorAll('td.refs a');
    const link = links[links.length - 1];
    link.scrollIntoView({ block: 'center' });
    return { row: row.id, href: link.getAttribute('href') };
  });
  if (!pick) return;
  await page.click(`#${pick.row} td.refs a[href="${pick.href}"]:last-of-type`);
  await waitForHash(page, pick.href).catch(() => {});
  const lit = await page.evaluate((p) => [...document.querySelectorAll('.line .hl')]
    .map((a) => ({ line: a.closest('.line').id, name: a.getAttribute('href') })), pick);
  const right = lit.length > 0 && lit.every((h) => `#${h.line}` === pick.href && h.name === `#${pick.row}`);
  if (!right) fail(`${name} ${label}: ${pick.row} clicked at ${pick.href} is not highlighted there (${JSON.stringify(lit)})`);
}

// Clicks the first or last GOTO of the listing; `far`: its target is known
// to lie outside the first screen, so the page must have scrolled.
async function checkGotoClick(page, name, which, far) {
  const links = await page.$$('a.ref[title="goto"]');
  const link = which === 'first' ? links[0] : links[links.length - 1];
  if (!link) return fail(`${name}: no GOTO link`);
  await page.evaluate(() => { location.hash = ''; window.scrollTo(0, 0); });
  const href = await link.evaluate((a) => a.getAttribute('href'));
  await link.evaluate((a) => a.scrollIntoView({ block: 'center' }));
  await link.click();
  await waitForHash(page, href);
  const seen = await page.evaluate((id) => {
    const el = document.getElementById(id);
    const box = el.getBoundingClientRect();
    return {
      target: el.matches(':target'),
      inView: box.top >= 0 && box.bottom <= window.innerHeight,
      scrolled: window.scrollY > 0,
      background: getComputedStyle(el).backgroundColor,
    };
  }, href.slice(1));
  if (!seen.target) fail(`${name}: ${href} is not the :target after the click`);
  if (!seen.inView || (far && !seen.scrolled)) fail(`${name}: ${href} not scrolled into view (${JSON.stringify(seen)})`);
  if (seen.background !== LANDED_BACKGROUND) fail(`${name}: ${href} not highlighted (${seen.background})`);
}

// The contrast of text on its background, for one element of each kind of
// text the page shows.
async function lowContrast(page) {
  return page.evaluate((min) => {
    const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
    const lum = ([r, g, b]) => {
      const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    const background = (el) => {
      for (let e = el; e; e = e.parentElement) {
        const c = rgb(getComputedStyle(e).backgroundColor);
        if (c.length === 3 || (c.length === 4 && c[3] > 0)) return c.slice(0, 3);
      }
      return [255, 255, 255];
    };
    const kinds = ['body', 'h1', '.summary', 'th', 'td', 'td.refs a', '.line', '.fl', '.rc', '.line .def',
      '.line .kw', '.line .var', '.line .io', '.line .rem', '.line .ref', '.line .bad', '.line .unread',
      '.line.fnd', '.line.dia', '.mk.f', '.mk.d', '.what', '#bar summary', '#bar input', 'ul.msgs .chk',
      '.legend dd', '.stopped'];
    const low = [];
    for (const k of kinds) {
      const el = document.querySelector(k);
      if (!el) continue;
      const a = lum(rgb(getComputedStyle(el).color)), b = lum(background(el));
      const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      if (ratio < min) low.push(`${k} ${ratio.toFixed(2)}`);
    }
    return low;
  }, MIN_CONTRAST);
}

async function checkDark(page, name) {
  const light = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  const lowLight = await lowContrast(page);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  const dark = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  const lowDark = await lowContrast(page);
  if (light === dark) fail(`${name}: dark mode keeps the background ${light}`);
  if (lowLight.length) fail(`${name}: text below ${MIN_CONTRAST}:1 in light mode: ${lowLight}`);
  if (lowDark.length) fail(`${name}: text below ${MIN_CONTRAST}:1 in dark mode: ${lowDark}`);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
}

async function checkPrint(page, name) {
  await page.setViewport(PAPER);
  await page.emulateMediaType('print');
  const found = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const wide = [];
    for (const el of document.querySelectorAll('tr, .line, p, li, h1, h2, svg')) {
      const box = el.getBoundingClientRect();
      if (box.width > 0 && box.right > width + 1) wide.push(`${el.tagName}#${el.id} ${Math.round(box.right)}`);
    }
    const bar = getComputedStyle(document.getElementById('bar')).display;
    return { width, wide, bar, scroll: document.documentElement.scrollWidth };
  });
  if (found.wide.length) fail(`${name} print: ${found.wide.length} rows wider than the page (${found.width} px), e.g. ${found.wide.slice(0, 3)}`);
  if (found.bar !== 'none') fail(`${name} print: the bar is printed`);
  await page.emulateMediaType('screen');
}

async function checkStopped(page, name) {
  const text = await page.evaluate(() => document.getElementById('stopped')?.textContent ?? '');
  if (!text.includes('--unnumbered')) fail(`${name}: the stopped page does not say how to read the rest: ${text.slice(0, 200)}`);
}

// Load and first paint of a page in a fresh tab, in milliseconds.
async function timing(browser, file) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  const t = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    return { load: nav.loadEventEnd, paint: paint ? paint.startTime : NaN };
  });
  await page.close();
  return t;
}

async function screenshots(browser, file, stem) {
  for (const size of SIZES) {
    const { page } = await openPage(browser, file, size);
    await page.screenshot({ path: path.join(outDir, `${stem}-${size.name}.png`) });
    await page.evaluate(() => { location.hash = '#statements'; });
    await page.screenshot({ path: path.join(outDir, `${stem}-${size.name}-statements.png`) });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await page.evaluate(() => { location.hash = '#listing'; });
    await page.screenshot({ path: path.join(outDir, `${stem}-${size.name}-dark.png`) });
    await page.evaluate(() => { location.hash = '#graph'; });
    await page.screenshot({ path: path.join(outDir, `${stem}-${size.name}-dark-graph.png`) });
    await page.close();
  }
  const { page } = await openPage(browser, file, PAPER);
  await page.emulateMediaType('print');
  await page.screenshot({ path: path.join(outDir, `${stem}-print.png`) });
  for (const section of ['statements', 'variables']) {
    await page.evaluate((id) => document.getElementById(id).scrollIntoView(), section);
    await page.screenshot({ path: path.join(outDir, `${stem}-print-${section}.png`) });
  }
  const pdf = await page.pdf({ format: 'A4', margin: { top: '15mm', bottom: '15mm', left: '12mm', right: '12mm' } });
  fs.writeFileSync(path.join(outDir, `${stem}-print.pdf`), pdf);
  const pages = (Buffer.from(pdf).toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
  console.log(`${stem} printed: ${pages} A4 pages`);
  await page.close();
}

async function main() {
  const executablePath = findBrowser();
  if (!executablePath) {
    console.log('SKIP: no Chromium found (install the chromium package: scripts/deps.sh test)');
    return SKIP;
  }
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korva-pages-'));
  fs.mkdirSync(outDir, { recursive: true });
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: path.join(work, 'profile') });
  try {
    const sample = path.join(outDir, 'sample.html');
    execFileSync(samplePage, [sample]);
    const programs = fs.readdirSync(fixtures).filter((f) => f.endsWith('.BAS')).map((f) => path.join(fixtures, f));
    if (fs.existsSync(corpus)) {
      programs.push(...fs.readdirSync(corpus).filter((f) => /\.bas$/i.test(f)).map((f) => path.join(corpus, f)));
    } else {
      console.log(`corpus ${corpus} absent: fixtures only`);
    }
    const largest = programs.reduce((a, b) => (fs.statSync(a).size >= fs.statSync(b).size ? a : b));
    const pages = [sample];
    let largestPage = null;
    for (const program of programs) {
      const out = path.join(work, path.basename(program) + '.html');
      exportPage(program, out);
      pages.push(out);
      if (program === largest) largestPage = out;
    }
    for (const file of pages) {
      const name = path.basename(file);
      for (const size of SIZES) {
        const label = `${size.width}x${size.height}`;
        const { page, problems } = await openPage(browser, file, size);
        await checkWidth(page, name, label);
        await checkMenus(page, name, label);
        if (size === SIZES[0]) {
          await checkLinks(page, name);
          await checkDark(page, name);
        }
        await checkSearch(page, name, label);
        await checkRoutineIndex(page, name, label);
        await checkLandedRow(page, name, label);
        await checkHighlight(page, name, label);
        if (name === 'ROUTINES.BAS.html') await checkGotoClick(page, name, 'last', false);
        if (name === 'STOPPED.BAS.html') await checkStopped(page, name);
        if (file === sample && size === SIZES[0]) {
          await checkGotoClick(page, name, 'first', true);
          await page.screenshot({ path: path.join(outDir, 'sample-after-goto.png') });
        }
        await checkWidth(page, name, `${label} after use`);
        if (size === SIZES[0]) await checkPrint(page, name);
        if (name === 'FLOW.BAS.html' && size === SIZES[0]) await page.screenshot({ path: path.join(outDir, 'flow.png'), fullPage: true });
        if (problems.length) fail(`${name}: console: ${problems.slice(0, 3).join(' | ')}`);
        await page.close();
      }
    }
    if (largestPage) {
      const stem = path.basename(largest).replace(/\.[^.]*$/, '');
      const t = await timing(browser, largestPage);
      console.log(`${path.basename(largest)}: ${fs.statSync(largestPage).size} bytes, load ${t.load.toFixed(0)} ms, first paint ${t.paint.toFixed(0)} ms (the aim: under 1000 ms)`);
      await screenshots(browser, largestPage, stem);
    }
    console.log(`${pages.length} pages opened at ${SIZES.map((s) => `${s.width}x${s.height}`).join(' and ')}; screenshots in ${outDir}`);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  for (const f of failures) console.log('FAIL', f);
  return failures.length ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => { console.error(e); process.exit(1); });
