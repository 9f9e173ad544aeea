// What the page's tests share: the served folder (build/web/site) behind a
// local server that sends the deployment headers of its _headers file,
// Debian's Chromium through playwright-core, a page opened at a named size,
// the console program the page is compared with, and axe-core's check.
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

export const root = new URL('../../', import.meta.url).pathname;
export const served = path.join(root, 'build/web/site');
export const artefacts = path.join(root, 'build/web-test');
export const chromiumPath = '/usr/bin/chromium';
// The reason to skip a page test, or false.
export const noChromium = !existsSync(chromiumPath) && 'Debian\'s chromium (/usr/bin/chromium) is not installed';
// The console program that the page's output is compared with.
export const native = process.env.BELROVIN_PLAN ?? path.join(root, 'build/release/belrovin-plan');
export const file = (name) => readFileSync(path.join(root, name), 'latin1');
// What belrovin-plan writes as the page's core runs it under node, where no
// console program is built; with its chart (--svg) as well.
const loadCore = async () => createRequire(import.meta.url)(path.join(served, 'belrovin-core.js'))();
export const coreOutput = async (args, input) => (await loadCore()).plan(args, input).out;
export async function coreChart(args, input) {
  const core = await loadCore();
  const { out } = core.plan(['--svg', 'chart.svg', ...args], input);
  return { out, svg: core.FS.readFile('chart.svg', { encoding: 'utf8' }) };
}

export const SIZES = { laptop: { width: 1280, height: 800 }, phone: { width: 390, height: 844 } };

// The page's default design (examples/two-age-stable.txt).
export const example = {
  NPER: '8', NBET: '1', FI: '.8', PS: '.5', PRPNY: '.3', FY: '.5', PRPPC: '1',
  N1: '200', N2: '1000', NINC: '400', P1: '.1', P2: '.7', PINC: '.2', MEAN: '0', PRT: '0',
};
export const fragment = (values) => '#' + new URLSearchParams(values).toString();
export const lineOf = (values) => Object.keys(example).map((k) => values[k] ?? example[k]).join(' ') + '\n';

// The headers of web/page/_headers (its one rule, for every path), as
// [name, value] pairs.
export function deploymentHeaders(text = file('web/page/_headers')) {
  const lines = text.split('\n').filter((line) => line.trim() !== '' && !line.trimStart().startsWith('#'));
  if (lines[0] !== '/*') throw new Error(`_headers: one rule for /* expected, not ${JSON.stringify(lines[0])}`);
  return lines.slice(1).map((line) => {
    const match = /^\s+([\w-]+):\s*(.+)$/.exec(line);
    if (!match) throw new Error(`_headers: ${JSON.stringify(line)} is no header`);
    return [match[1], match[2]];
  });
}

// The policy in the page's meta tag: the deployment's, less what only a
// header can say (who may frame the page).
export const pagePolicy = new Map(deploymentHeaders()).get('Content-Security-Policy').replace(/; frame-ancestors 'none'$/, '');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
};

// The served folder on 127.0.0.1, each file with the deployment headers; the
// host's own files (_headers, .htaccess) and anything outside are not found.
export function serve(headers = deploymentHeaders()) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const local = path.join(served, name === '/' ? 'index.html' : name);
    const base = path.basename(local);
    if (!local.startsWith(served + path.sep) || base === '_headers' || base.startsWith('.') || !existsSync(local)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, [['content-type', TYPES[path.extname(local)] ?? 'application/octet-stream'], ...headers].flat());
    response.end(readFileSync(local));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export async function launch() {
  const { chromium } = await import('playwright-core');
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// The server and the browser for one test file: `session.open(hash, options)`
// gives a fresh page at `hash` (in a context of its own, at `size`, a key of
// SIZES, or `viewport`, with a touch screen where `touch`), ready (the first
// results shown) unless `state` names another. Requests to any other host
// are refused and kept in page.foreign; `prepare` may route the context's
// requests further.
export async function start() {
  const server = await serve();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  async function open(hash = '', { size = 'laptop', viewport = SIZES[size], touch = false, prepare, state = 'ready' } = {}) {
    const context = await browser.newContext({ viewport, hasTouch: touch, acceptDownloads: true });
    const foreign = [];
    await context.route('**/*', (route) => {
      if (route.request().url().startsWith(origin)) return route.continue();
      foreign.push(route.request().url());
      return route.abort();
    });
    await prepare?.(context);
    const page = await context.newPage();
    page.errors = [];
    page.foreign = foreign;
    page.on('pageerror', (error) => page.errors.push(error));
    await page.goto(`${origin}/index.html${hash}`);
    await page.waitForSelector(`body[data-state="${state}"]`);
    return page;
  }
  async function close() {
    await browser.close();
    server.close();
  }
  return { server, origin, browser, open, close };
}

const generation = (page) => page.evaluate(() => Number(document.body.dataset.generation ?? 0));

// Runs `action` and waits for the page's next answer.
export async function answered(page, action) {
  const before = await generation(page);
  await action();
  await page.waitForFunction((g) => Number(document.body.dataset.generation) > g, before);
}

// What a download link gives.
export async function download(page, selector) {
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return readFileSync(await saved.path(), 'latin1');
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's serious and critical violations on the page as it stands, each
// as { id, impact, help, targets }.
export async function axeCheck(page) {
  // evaluated by the browser's debugger, which the page's policy does not bind
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map(({ id, impact, help, nodes }) => ({ id, impact, help, targets: nodes.map((n) => n.target.join(' ')) })));
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}
