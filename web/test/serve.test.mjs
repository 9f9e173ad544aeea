// The page as a host serves it: the served folder and nothing of the build,
// the deployment headers (sent by the test server, said the same by the
// Apache file and the page's own policy), the worker bound by them, the
// README's serve line, and the page opened as a file.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { deploymentHeaders, file, noChromium, pagePolicy, root, serve, served, start } from './support.mjs';

test('the served folder holds the page\'s files and nothing of the build', () => {
  const names = readdirSync(served).sort();
  for (const name of ['index.html', 'belrovin-core.js', 'worker.js', 'favicon.svg', 'served.js', 'print.js', 'print.css',
    'version.js', '_headers', '.htaccess']) {
    assert.ok(names.includes(name), `${name} missing`);
  }
  const unexpected = names.filter((name) => !/^([\w-]+\.(html|js|css|svg)|_headers|\.htaccess)$/.test(name));
  assert.deepEqual(unexpected, []);
  const index = readFileSync(path.join(served, 'index.html'), 'utf8');
  const linked = [...index.matchAll(/(?:src|href)="([^"#:]+)"/g)].map((m) => m[1]);
  assert.ok(linked.includes('favicon.svg'));
  assert.deepEqual(linked.filter((name) => !names.includes(name)), [], 'linked from index.html but not served');
});

test('the deployment headers: the Apache file and the page\'s own policy say what _headers says', () => {
  const headers = deploymentHeaders();
  assert.deepEqual(headers.map(([name]) => name),
    ['Content-Security-Policy', 'X-Content-Type-Options', 'Referrer-Policy', 'Cross-Origin-Opener-Policy']);
  const apache = [...file('web/page/.htaccess').matchAll(/^Header always set ([\w-]+) "(.*)"$/gm)].map((m) => [m[1], m[2]]);
  assert.deepEqual(apache, headers);
  const policy = new Map(headers).get('Content-Security-Policy');
  for (const directive of ["worker-src 'self'", "script-src 'self' 'wasm-unsafe-eval'", "frame-ancestors 'none'"]) {
    assert.ok(policy.includes(directive), directive);
  }
  // a policy in a meta tag cannot name the page's framers; the rest is the same
  assert.equal(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(file('web/page/index.html'))?.[1], pagePolicy);
  assert.equal(pagePolicy + "; frame-ancestors 'none'", policy);
});

// The README's line that serves the page, run as written (its port aside).
test('the README\'s serve line serves the page from 127.0.0.1, and nothing of the build', async () => {
  const line = file('README.md').split('\n').find((l) => l.startsWith('python3 -m http.server'));
  assert.match(line, /--bind 127\.0\.0\.1 -d build\/web\/site \d+/);
  const command = line.replace(/#.*/, '').replace(/ \d+\s*$/, ' 0');
  const server = spawn('bash', ['-c', `exec ${command}`], { cwd: root, env: { ...process.env, PYTHONUNBUFFERED: '1' } });
  try {
    const port = await new Promise((resolve, reject) => {
      let said = '';
      server.stdout.on('data', (chunk) => {
        said += chunk;
        const found = /port (\d+)/.exec(said);
        if (found) resolve(found[1]);
      });
      server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
      setTimeout(() => reject(new Error('no port named in 10 s')), 10_000);
    });
    const get = async (name) => (await fetch(`http://127.0.0.1:${port}/${name}`)).status;
    assert.equal(await get(''), 200);
    assert.equal(await get('belrovin-core.js'), 200);
    assert.equal(await get('CMakeCache.txt'), 404);
  } finally {
    server.kill();
  }
});

describe('the page under the headers', { skip: noChromium }, () => {
  let session;
  let bare;
  let other;
  const reached = [];

  before(async () => {
    session = await start();
    bare = await serve([]);
    // another host, which nothing of the page may reach
    other = http.createServer((request, response) => {
      reached.push(request.url);
      response.writeHead(200, { 'content-type': 'text/javascript', 'access-control-allow-origin': '*' }).end('1');
    });
    await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
  });

  after(async () => {
    await session?.close();
    bare?.close();
    other?.close();
  });

  // What the page's worker does with eval in a task of its own (code that the
  // debugger runs directly may always eval), a fetch and an importScripts
  // from another host.
  async function inWorker(origin) {
    const page = await (await session.browser.newContext()).newPage();
    await page.goto(`${origin}/index.html`);
    await page.waitForSelector('body[data-state="ready"]');
    const foreign = `http://localhost:${other.address().port}`;
    const worker = page.workers()[0];
    const outcome = await worker.evaluate(async (foreign) => {
      const attempt = async (action) => {
        try {
          return String(await action());
        } catch (error) {
          return error.name;
        }
      };
      return {
        eval: await new Promise((resolve) => setTimeout(() => attempt(() => eval('6 * 7')).then(resolve), 0)),
        fetch: await attempt(() => fetch(`${foreign}/fetch`).then(() => 'fetched')),
        importScripts: await attempt(() => importScripts(`${foreign}/import.js`)),
      };
    }, foreign);
    await page.context().close();
    return outcome;
  }

  test('the page works, and its worker refuses eval and every other host', async () => {
    reached.length = 0;
    const page = await session.open();
    assert.deepEqual(page.errors, []);
    await page.context().close();
    assert.deepEqual(await inWorker(session.origin), { eval: 'EvalError', fetch: 'TypeError', importScripts: 'NetworkError' });
    assert.deepEqual(reached, []);
  });

  test('without the headers the worker is bound by no policy (the meta tag does not reach it)', async () => {
    const outcome = await inWorker(`http://127.0.0.1:${bare.address().port}`);
    assert.equal(outcome.eval, '42');
  });

  test('no other page may frame it, as it may without the headers', async () => {
    for (const [origin, framed] of [[session.origin, false], [`http://127.0.0.1:${bare.address().port}`, true]]) {
      const page = await (await session.browser.newContext()).newPage();
      const [frame] = await Promise.all([
        page.waitForEvent('framenavigated', (f) => f !== page.mainFrame()),
        page.setContent(`<iframe src="${origin}/index.html"></iframe>`),
      ]);
      assert.equal(frame.url().startsWith(`${origin}/index.html`), framed, frame.url());
      await page.context().close();
    }
  });

  test('opened as a file, the page says how to serve its folder', async () => {
    const page = await (await session.browser.newContext()).newPage();
    await page.goto(`file://${served}/index.html`);
    await page.waitForSelector('body[data-state="file"]');
    assert.match(await page.locator('#status').textContent(),
      new RegExp(`python3 -m http\\.server --bind 127\\.0\\.0\\.1 -d '${served}' 8000.*http://127\\.0\\.0\\.1:8000/`));
    await page.context().close();
  });
});
