// The exported pages in a real browser (headless Chromium over the
// DevTools protocol): each loads without a console error, needs nothing
// outside itself, every internal link leads to an element that exists, and
// clicking a GOTO brings its target line into view, highlighted.
// Usage: node html_page_test.mjs KORVATEX SAMPLE_PAGE FIXTURES CORPUS OUTDIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [korvatex, samplePage, fixtures, corpus, outDir] = process.argv.slice(2);
const SKIP = 77;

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

async function openPage(browser, file) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.setViewport({ width: 1200, height: 800 });
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  return { page, problems };
}

// Every link is internal and resolves; nothing is loaded from outside.
async function checkLinks(page, name) {
  const result = await page.evaluate(() => {
    const broken = [];
    const external = [];
    let links = 0;
    for (const a of document.querySelectorAll('a')) {
      const href = a.getAttribute('href') ?? a.getAttributeNS('http://www.w3.org/1999/xlink', 'href');
      if (href === null) continue;
      links += 1;
      if (!href.startsWith('#')) external.push(href);
      else if (!document.getElementById(decodeURIComponent(href.slice(1)))) broken.push(href);
    }
    for (const e of document.querySelectorAll('[src], link[href], script')) external.push(e.outerHTML.slice(0, 80));
    return { broken, external, links };
  });
  if (result.broken.length) fail(`${name}: ${result.broken.length} links lead nowhere, e.g. ${result.broken.slice(0, 5)}`);
  if (result.external.length) fail(`${name}: needs outside files: ${result.external.slice(0, 3)}`);
  return result.links;
}

// Clicks the first or last GOTO of the listing; `far`: its target is known
// to lie outside the first screen, so the page must have scrolled.
async function checkGotoClick(page, name, which, far) {
  const links = await page.$$('a.ref[title="goto"]');
  const link = which === 'first' ? links[0] : links[links.length - 1];
  if (!link) return fail(`${name}: no GOTO link`);
  const href = await link.evaluate((a) => a.getAttribute('href'));
  await link.click();
  await page.waitForFunction((h) => location.hash === h, {}, href);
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
  if (seen.background !== 'rgb(255, 227, 110)') fail(`${name}: ${href} not highlighted (${seen.background})`);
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
    const pages = [sample];
    for (const program of programs) {
      const out = path.join(work, path.basename(program) + '.html');
      exportPage(program, out);
      pages.push(out);
    }
    for (const file of pages) {
      const name = path.basename(file);
      const { page, problems } = await openPage(browser, file);
      await checkLinks(page, name);
      if (name === 'ROUTINES.BAS.html') await checkGotoClick(page, name, 'last', false);
      if (file === sample) {
        await checkGotoClick(page, name, 'first', true);
        await page.screenshot({ path: path.join(outDir, 'sample-after-goto.png') });
      }
      if (name === 'FLOW.BAS.html') await page.screenshot({ path: path.join(outDir, 'flow.png'), fullPage: true });
      if (problems.length) fail(`${name}: console: ${problems.slice(0, 3).join(' | ')}`);
      await page.close();
    }
    console.log(`${pages.length} pages opened; screenshots in ${outDir}`);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  for (const f of failures) console.log('FAIL', f);
  return failures.length ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => { console.error(e); process.exit(1); });
