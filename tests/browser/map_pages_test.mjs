// The map's folder of pages in a real browser (headless Chromium over the
// DevTools protocol): each page loads without a console error and needs
// nothing from outside the folder, every link leads to a page of the
// folder and an element that exists there, a RUN or CHAIN in a listing
// opens the started program's page at its entry line, and a node of the
// index's picture opens the program's page.
// Usage: node map_pages_test.mjs KORVATEX FIXTURES COLLECTIONS OUTDIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [korvatex, fixtures, collections, outDir] = process.argv.slice(2);
const SKIP = 77;

function findBrowser() {
  for (const dir of ['/usr/bin', ...(process.env.PATH || '').split(':')]) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (dir && fs.existsSync(p)) return p;
    }
  }
  return null;
}

function mapPages(folder, out) {
  try {
    execFileSync(korvatex, ['map', '--format', 'html', '-o', out, folder], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    if (e.status !== 1 || !fs.existsSync(path.join(out, 'index.html'))) throw e;  // findings: status 1
  }
}

const failures = [];
const fail = (text) => failures.push(text);

async function openPage(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.setViewport({ width: 1200, height: 800 });
  await page.goto(url, { waitUntil: 'load' });
  return { page, problems };
}

// Every link of every page leads to a page of the folder and to an element
// of it; nothing is loaded from outside.
async function checkLinks(browser, dir) {
  const ids = new Map();
  const links = [];
  for (const name of fs.readdirSync(dir).filter((f) => f.endsWith('.html'))) {
    const { page, problems } = await openPage(browser, pathToFileURL(path.join(dir, name)).href);
    const found = await page.evaluate(() => {
      const hrefs = [];
      for (const a of document.querySelectorAll('a')) {
        const href = a.getAttribute('href') ?? a.getAttributeNS('http://www.w3.org/1999/xlink', 'href');
        if (href !== null) hrefs.push(href);
      }
      const outside = [...document.querySelectorAll('[src], link[href], script[src]')].map((e) => e.outerHTML.slice(0, 80));
      return { hrefs, ids: [...document.querySelectorAll('[id]')].map((e) => e.id), outside };
    });
    ids.set(name, new Set(found.ids));
    for (const href of found.hrefs) links.push([name, href]);
    if (found.outside.length) fail(`${dir}/${name}: needs outside files: ${found.outside.slice(0, 3)}`);
    if (problems.length) fail(`${dir}/${name}: console: ${problems.slice(0, 3).join(' | ')}`);
    await page.close();
  }
  let broken = 0;
  for (const [from, href] of links) {
    const [file, anchor] = href.split('#');
    const target = file === '' ? from : decodeURIComponent(file);
    const known = ids.get(target);
    if (!known || (anchor !== undefined && !known.has(decodeURIComponent(anchor)))) {
      if (broken++ < 5) fail(`${dir}/${from}: link ${href} leads nowhere`);
    }
  }
  return { pages: ids.size, links: links.length };
}

// Clicks the link of a start statement in a program's listing: the other
// page opens with the entry line the :target, in view and highlighted.
async function checkStartClick(browser, dir, name, href) {
  const { page } = await openPage(browser, pathToFileURL(path.join(dir, name)).href);
  const link = await page.$(`a.out[href="${href}"]`);
  if (!link) {
    fail(`${dir}/${name}: no link to ${href}`);
    return page.close();
  }
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), link.click()]);
  const seen = await page.evaluate(() => {
    const el = document.querySelector(':target');
    if (!el) return null;
    const box = el.getBoundingClientRect();
    return { id: el.id, file: location.pathname.split('/').pop(),
      inView: box.top >= 0 && box.bottom <= window.innerHeight, background: getComputedStyle(el).backgroundColor };
  });
  const [file, anchor] = href.split('#');
  if (!seen || seen.file !== file || seen.id !== anchor || !seen.inView)
    fail(`${dir}/${name}: clicking ${href} shows ${JSON.stringify(seen)}`);
  else if (seen.background !== 'rgb(255, 227, 110)') fail(`${dir}/${name}: ${href} not highlighted`);
  await page.close();
}

// Clicks a program's node in the index's picture.
async function checkNodeClick(browser, dir, program) {
  const { page } = await openPage(browser, pathToFileURL(path.join(dir, 'index.html')).href);
  const node = await page.$(`svg a[*|href="${program}.html"]`);
  if (!node) {
    fail(`${dir}/index.html: no node links to ${program}.html`);
    return page.close();
  }
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), node.click()]);
  const file = await page.evaluate(() => location.pathname.split('/').pop());
  if (file !== `${program}.html`) fail(`${dir}/index.html: the node of ${program} opened ${file}`);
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
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korva-map-pages-'));
  fs.mkdirSync(outDir, { recursive: true });
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: path.join(work, 'profile') });
  try {
    const folders = ['missing-entry-line', 'resolve'].map((f) => path.join(fixtures, f));
    for (const f of ['DosSamples', 'BackToBASICs_Trek88', 'TVDog_down2bas']) {
      if (fs.existsSync(path.join(collections, f))) folders.push(path.join(collections, f));
      else console.log(`collection ${f} absent: fixtures only`);
    }
    let pages = 0;
    let links = 0;
    for (const folder of folders) {
      const out = path.join(work, path.basename(folder));
      mapPages(folder, out);
      const counted = await checkLinks(browser, out);
      pages += counted.pages;
      links += counted.links;
    }
    const fixturePages = path.join(work, 'missing-entry-line');
    await checkStartClick(browser, fixturePages, 'START.BAS.html', 'PART.BAS.html#L100');
    await checkNodeClick(browser, fixturePages, 'PART.BAS');
    const samples = path.join(work, 'DosSamples');
    if (fs.existsSync(samples)) {
      await checkStartClick(browser, samples, 'ART.BAS.html', 'SAMPLES.BAS.html#L1000');
      await checkNodeClick(browser, samples, 'SAMPLES.BAS');
      const { page } = await openPage(browser, pathToFileURL(path.join(samples, 'index.html')).href);
      await page.screenshot({ path: path.join(outDir, 'map-index.png'), fullPage: true });
      await page.close();
    }
    console.log(`${pages} pages opened, ${links} links followed; screenshot in ${outDir}`);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  for (const f of failures) console.log('FAIL', f);
  return failures.length ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => { console.error(e); process.exit(1); });
