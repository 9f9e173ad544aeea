// The page's chart in Debian's Chromium (support.mjs): drawn for the width
// it has at a laptop's and a phone's size and redrawn when that changes;
// a point's values on hover, on tap and from the keyboard; after the answer
// in simulation the targets, both answers and the simulated CVs marked; the
// download belrovin-plan's chart as the core writes it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  SIZES, axeCheck, coreChart, download, example, fragment, lineOf, noChromium, start,
} from './support.mjs';

const TARGETS = '--target=N=0.03,PHI=0.02,YOUNG=0.1'; // the example's


const rowsOf = (csv) => {
  const [header, ...lines] = csv.trimEnd().split('\n');
  const names = header.split(',');
  return lines.map((line) => Object.fromEntries(line.split(',').map((cell, i) => [names[i], cell])));
};

// Where the chart's panels and texts are: each text's size as drawn (an
// SVG text's scaled as its SVG is) and its horizontal extent.
const layout = (page) => page.evaluate(() => {
  const box = document.getElementById('chart-box');
  const panels = [...box.querySelectorAll('.chart-panels > svg')];
  const scale = (element) => {
    const svg = element.closest('svg');
    return svg ? svg.getBoundingClientRect().width / svg.viewBox.baseVal.width : 1;
  };
  const texts = [...box.querySelectorAll('text, .chart-legend li, summary, th, td')].map((element) => {
    const { left, right } = element.getBoundingClientRect();
    return {
      text: element.textContent, px: parseFloat(getComputedStyle(element).fontSize) * scale(element),
      left, right, scrolled: Boolean(element.closest('.chart-values-scroll')),
    };
  });
  return {
    panels: panels.map((svg) => svg.getBoundingClientRect().toJSON()),
    texts, viewport: innerWidth, page: document.documentElement.scrollWidth,
  };
});

describe('the page\'s chart', { skip: noChromium }, () => {
  let session;
  let expected; // the example's whole-study CVs: N, P, estimate, value

  before(async () => {
    session = await start();
    expected = rowsOf((await coreChart(['--csv'], lineOf({}))).out).filter((r) => r.period === 'mean');
  });

  after(async () => {
    await session?.close();
  });

  for (const [size, resized] of [['laptop', 'laptop'], ['phone', 'phone'], ['laptop', 'phone'], ['phone', 'laptop']]) {
    test(`drawn at the ${resized} size${size === resized ? '' : ` after the ${size} one`}: text of 12 px or more, within the page`, async () => {
      const page = await session.open('', { size });
      await page.waitForSelector('#chart-box svg');
      await page.click('#chart-box summary'); // the values' table too
      if (resized !== size) await page.setViewportSize(SIZES[resized]);
      await page.waitForSelector(`#chart-box .chart-panels[data-columns="${resized === 'laptop' ? 3 : 1}"]`);
      const { panels, texts, viewport, page: width } = await layout(page);
      assert.equal(panels.length, 3);
      if (resized === 'laptop') {
        assert.ok(panels.every((p) => p.top === panels[0].top), 'side by side');
      } else {
        panels.slice(1).forEach((p, k) => assert.ok(p.top >= panels[k].bottom, 'stacked'));
      }
      assert.ok(texts.length > 60);
      for (const t of texts) {
        assert.ok(t.px >= 12, `"${t.text}" drawn at ${t.px} px`);
        if (!t.scrolled) assert.ok(t.left >= 0 && t.right <= viewport, `"${t.text}" at ${t.left}..${t.right}`);
      }
      assert.ok(width <= viewport, `the page is ${width} px wide`);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  const tip = (page) => page.locator('#chart-box .chart-tip');
  const cv = (N, P, estimate) => Number(expected.find((r) => r.N === N && r.P === P && r.estimate === estimate).value).toPrecision(3);

  test('a point\'s values on hover and from the keyboard', async () => {
    const page = await session.open('');
    const point = page.locator('#chart-box svg[data-estimate="adult_survival"] circle').first();
    await point.hover();
    assert.deepEqual(await tip(page).locator('div').allTextContents(), ['N = 200, P = 0.1', `Adult survival: CV ${cv('200', '0.1', 'adult_survival')}`]);
    await page.mouse.move(0, 0);
    assert.ok(await tip(page).isHidden());
    // a panel takes focus; the arrow keys step along a line and across the lines
    const panel = page.locator('#chart-box svg[data-estimate="population_size"]');
    await panel.focus();
    assert.match(await tip(page).textContent(), /^N = 200, P = 0\.1/);
    for (const [key, N, P] of [['ArrowRight', '200', '0.3'], ['ArrowDown', '600', '0.3'], ['End', '600', '0.9'], ['ArrowUp', '200', '0.9']]) {
      await page.keyboard.press(key);
      assert.deepEqual(await tip(page).locator('div').allTextContents(), [`N = ${N}, P = ${P}`, `Population size: CV ${cv(N, P, 'population_size')}`], key);
    }
    // a redraw keeps the focus where it was
    await page.setViewportSize(SIZES.phone);
    await page.waitForSelector('#chart-box .chart-panels[data-columns="1"]');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.estimate), 'population_size');
    await page.context().close();
  });

  test('a point\'s values on a tap at the phone size', async () => {
    const page = await session.open('', { size: 'phone', touch: true });
    await page.locator('#chart-box svg[data-estimate="young_survival"] circle').nth(6).tap(); // N = 600, P = 0.3
    assert.deepEqual(await tip(page).locator('div').allTextContents(), ['N = 600, P = 0.3', `Young survival: CV ${cv('600', '0.3', 'young_survival')}`]);
    const box = await tip(page).boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= SIZES.phone.width);
    await page.context().close();
  });

  test('with a change to detect: a panel per trend below the CVs\', the power wanted dashed, the answers at their powers', async () => {
    const args = ['--target=N=0.03,PHI=0.02,YOUNG=0.1,power=0.8', '--power=survival=-0.1,population=-0.03', '--alpha=0.05'];
    const input = lineOf({});
    const program = await coreChart(args, input);
    const answers = rowsOf(program.out).filter((r) => r.reached === 'TRUE');
    const powers = rowsOf((await coreChart(['--csv', ...args.slice(1)], input)).out).filter((r) => r.period === 'trend');
    for (const size of ['laptop', 'phone']) {
      const page = await session.open(fragment({ ...example, dSurv: '10 %', dPop: '3 %' }), { size });
      assert.equal(await download(page, '#chart-download'), program.svg, size);
      const panels = await page.evaluate(() => [...document.querySelectorAll('#chart-box .chart-panels > svg')].map((svg) => ({
        estimate: svg.dataset.estimate,
        box: svg.getBoundingClientRect().toJSON(),
        targets: [...svg.querySelectorAll('.target + text')].map((t) => t.textContent),
        answers: [...svg.querySelectorAll('.answer')].map((m) => [m.dataset.n, m.dataset.p, m.dataset.kind].join()),
      })));
      assert.deepEqual(panels.map((p) => p.estimate), ['adult_survival', 'young_survival', 'population_size',
        'power_survival_trend', 'power_population_trend'], size);
      const lowest = Math.max(...panels.slice(0, 3).map((p) => p.box.bottom));
      for (const panel of panels.slice(3)) {
        assert.ok(panel.box.top >= lowest, `${size}: ${panel.estimate} below the CVs`);
        assert.deepEqual(panel.targets, ['target 0.8'], size);
        assert.deepEqual(panel.answers, answers.map((r) => [r.N, r.P, 'analytic'].join()), size);
      }
      if (size === 'laptop') assert.equal(panels[3].box.top, panels[4].box.top, 'the trends side by side');
      assert.equal(await page.locator('#chart-box .chart-test').textContent(), 'Power to detect each trend: a two-sided test at level 0.05.');
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), size);
      // the first point's power from the keyboard
      await page.locator('#chart-box svg[data-estimate="power_survival_trend"]').focus();
      const first = powers.find((r) => r.estimate === 'power_survival_trend');
      assert.deepEqual(await tip(page).locator('div').allTextContents(),
        [`N = ${first.N}, P = ${first.P}`, `Survival trend: power ${Number(first.value).toPrecision(3)}`], size);
      assert.deepEqual((await axeCheck(page)).filter((v) => v.targets.some((t) => t.includes('chart'))), [], size);
      assert.deepEqual(page.errors, [], size);
      await page.context().close();
    }
  });

  test('after the answer in simulation: targets, both answers and the simulated CVs marked; the download the core\'s chart', async () => {
    const input = lineOf({});
    const page = await session.open(fragment({ ...example, reps: '300', seed: '5' }));
    assert.equal(await download(page, '#chart-download'), (await coreChart([TARGETS], input)).svg);
    await page.click('#target-run');
    await page.waitForSelector('body[data-target-check="done"]', { timeout: 120000 });
    const simulated = await coreChart([TARGETS, '--simulate', '300', '--seed', '5', '--threads', '1'], input);
    assert.equal(await download(page, '#chart-download'), simulated.svg);
    const answers = rowsOf(simulated.out);
    const marks = await page.evaluate(() => [...document.querySelectorAll('#chart-box .chart-panels > svg')].map((svg) => ({
      estimate: svg.dataset.estimate,
      targets: svg.querySelectorAll('.target').length,
      answers: [...svg.querySelectorAll('.answer')].map((m) => [m.dataset.n, m.dataset.p, m.dataset.kind].join()),
      diamonds: [...svg.querySelectorAll('.simulated')].map((m) => ({
        at: [m.dataset.n, m.dataset.p, m.dataset.estimate, m.dataset.verdict].join(),
        fill: getComputedStyle(m).fill,
        colour: getComputedStyle(document.body).getPropertyValue(`--${m.dataset.verdict === 'no_population' ? 'none' : m.dataset.verdict}`),
      })),
    })));
    // the program's diamonds: N, P, estimate and verdict of each
    const diamonds = [...simulated.svg.matchAll(/<polygon class="simulated" data-n="([^"]*)" data-p="([^"]*)" data-estimate="([^"]*)" data-verdict="([^"]*)"/g)]
      .map((m) => m.slice(1).join());
    assert.equal(diamonds.length, 9);
    for (const panel of marks) {
      assert.equal(panel.targets, 1, panel.estimate);
      assert.deepEqual(panel.answers, [
        ...answers.filter((r) => r.reached === 'TRUE').map((r) => [r.N, r.P, 'analytic'].join()),
        ...answers.filter((r) => r.simulated_reached === 'TRUE').map((r) => [r.N, r.simulated_P, 'simulated'].join()),
      ], panel.estimate);
      assert.deepEqual(panel.diamonds.map((d) => d.at), diamonds.filter((d) => d.split(',')[2] === panel.estimate));
      for (const d of panel.diamonds) {
        const [r, g, b] = d.colour.trim().match(/[0-9a-f]{2}/g).map((hex) => parseInt(hex, 16));
        assert.equal(d.fill, `rgb(${r}, ${g}, ${b})`, d.at);
      }
    }
    const legend = await page.locator('#chart-box .chart-legend li').allTextContents();
    for (const item of ['N = 1000', 'target', 'the analytic answer', 'the answer in simulation']) assert.ok(legend.includes(item), item);
    assert.ok(legend.some((item) => item.startsWith('simulated CV: ')), legend.join('|'));
    // the answer in simulation of N = 1000: its values and its check's
    const row = answers.find((r) => r.N === '1000');
    await page.locator(`#chart-box svg[data-estimate="adult_survival"] .answer[data-kind="simulated"][data-n="1000"]`).hover();
    const lines = await tip(page).locator('div').allTextContents();
    assert.equal(lines[0], `N = 1000, P = ${row.simulated_P}`);
    assert.match(lines[2], /^simulated CV \d\.\d+(e-\d+)?: (ok|caution|poor|unsure|no population)$/);
    assert.ok(lines.includes('the answer in simulation'), lines.join('|'));
    const found = (await axeCheck(page)).filter((v) => v.targets.some((t) => t.includes('chart')));
    assert.deepEqual(found, []);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
