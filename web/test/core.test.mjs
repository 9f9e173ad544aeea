// The WebAssembly core under node: every example's report, table and target
// answer byte for byte the native programs' expected files.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { programs } from '../core.mjs';

const root = new URL('../../', import.meta.url);
const file = (path) => readFileSync(new URL(path, root), 'latin1');
const createBelrovin = createRequire(import.meta.url)(new URL('build/web/belrovin-core.js', root).pathname);
const wasm = await createBelrovin();
const core = programs(wasm);

const examples = ['two-age-resighting', 'one-age-all-capture', 'long-study', 'collected-data'];

for (const name of examples) {
  test(`example ${name}`, () => {
    const input = file(`examples/${name}.txt`);
    const report = core.report(input);
    assert.equal(report.status, 0, report.err);
    assert.equal(report.out, file(`tests/reports/${name}.out`));
    const table = core.plan([], input);
    assert.equal(table.status, 0, table.err);
    assert.equal(table.out, file(`tests/reports/${name}.csv`));
    const targets = file(`tests/reports/${name}.target`).split('\n')[0];
    const answer = core.plan([`--target=${targets}`], input);
    assert.equal(answer.status, 0, answer.err);
    assert.equal(answer.out, file(`tests/reports/${name}.target.csv`));
  });
}

test('bad input gives the programs\' diagnostics and statuses', () => {
  const report = core.report('10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1x\n');
  assert.equal(report.status, 2);
  assert.match(report.err, /^belrovin: bad value for item 15 of the parameter line/);
  const plan = core.plan(['--simulate', '0'], '');
  assert.equal(plan.status, 2);
  assert.match(plan.err, /^belrovin-plan: --simulate takes the number of replicates/);
});

test('the simulation check runs and tells its progress', () => {
  const seen = [];
  wasm.onProgress = (done, total) => seen.push([done, total]);
  const input = '6 1 .7 .4 0 0 1 60 60 60 .15 .15 .15 0 0\n';
  const check = core.plan(['--simulate', '2000', '--seed', '1'], input);
  delete wasm.onProgress;
  assert.equal(check.status, 0, check.err);
  assert.deepEqual(seen.at(-1), [2000, 2000]);
  assert.match(check.out, /^N,P,estimate,period,analytic_cv,simulated_cv/);
  assert.match(check.out, /\n60,0.15,population_size,mean,[^\n]*,poor,/);
});

test('the chart is written whole and readable in the module\'s files', () => {
  const input = file('examples/two-age-resighting.txt');
  const run = core.plan(['--svg', 'chart.svg'], input);
  assert.equal(run.status, 0, run.err);
  const svg = wasm.FS.readFile('chart.svg', { encoding: 'utf8' });
  assert.match(svg, /^<\?xml[^]*<\/svg>\n$/);
  wasm.FS.unlink('chart.svg');
});
