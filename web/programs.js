// The programs of the core as functions of text, added to the module (linked
// with --post-js): each run gives the exit status, what the program wrote to
// standard output and standard error, and the stop that ended it (null when
// none did); a report also its parts. Texts pass as UTF-8 bytes with their
// length through the module's heap, so a run reads every byte of its input,
// NULs included, whatever its size.

const decode = (bytes) => new TextDecoder().decode(bytes);
const string = (pointer) => Module['UTF8ToString'](pointer);

// The stop that ended the last run: its message and what it concerns, the
// kind of its item with an index or name: line (index: the item, 1 to 15),
// collected-periods, adult-row or young-row (index: the row),
// adult-releases, young-releases, option (name: --seed, --cost, …), target
// (name: N, PHI, YOUNG or power), or none.
function lastStop() {
  const message = string(Module['_lastStopMessage']());
  if (message === '') return null;
  return {
    message,
    kind: string(Module['_lastItemKind']()),
    index: Module['_lastItemIndex'](),
    name: string(Module['_lastItemName']()),
  };
}

// A heap copy of `bytes`: its pointer.
function onHeap(bytes) {
  const pointer = Module['_malloc'](Math.max(bytes.byteLength, 1));
  if (pointer === 0) throw new Error(`no memory for ${bytes.byteLength} bytes of input`);
  Module['HEAPU8'].set(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength), pointer);
  return pointer;
}

// Runs `call` on the heap copies of `texts`, then of `numbers` (arrays of
// Float64Array), a pointer and a length each.
function runOnTexts(call, texts, numbers = []) {
  const held = [...texts.map((text) => new TextEncoder().encode(text)), ...numbers]
    .map((bytes) => [onHeap(bytes), bytes.length]);
  const status = call(...held.flat());
  for (const [pointer] of held) Module['_free'](pointer);
  const bytes = (pointer, length) => Module['HEAPU8'].subarray(pointer, pointer + length);
  const output = bytes(Module['_lastOutput'](), Module['_lastOutputSize']());
  return {
    status,
    out: decode(output),
    err: decode(bytes(Module['_lastErrors'](), Module['_lastErrorsSize']())),
    stop: lastStop(),
    output,
  };
}

// belrovin on `input`, with the parts of its report after the prompt, each
// with its text: the description (N null), then a page for each population
// size N (as the tables write it).
Module['report'] = (input) => {
  const { output, ...run } = runOnTexts(Module['_runReport'], [input]);
  const count = Module['_lastPartCount']();
  const starts = Array.from({ length: count }, (_, k) => Module['_lastPartStart'](k));
  run.parts = starts.map((start, k) => ({
    N: string(Module['_lastPartN'](k)) || null,
    text: decode(output.subarray(start, k + 1 < count ? starts[k + 1] : output.length)),
  }));
  return run;
};

// belrovin-plan with `args` (an array of arguments) on `input`.
Module['plan'] = (args, input) => {
  const { output, ...run } = runOnTexts(Module['_runPlanner'], [args.join('\n'), input]);
  return run;
};

// The chart of belrovin-plan --svg for `input` with `args` (an array of
// arguments: a --target list, whose analytic answers it marks, --power and
// its test), with the answers found in simulation marked, [N, P] each, and
// simulated `points` drawn, [N, P, estimand, CV, verdict] each: the
// estimand by its index (adult survival, young survival, population size),
// the verdict by its code (ok, caution, poor, no population, unsure). The
// SVG is its output.
Module['chart'] = (input, args, answers, points) => {
  const numbers = [answers, points].map((list) => new Float64Array(list.flat()));
  const { output, ...run } = runOnTexts(Module['_drawChart'], [input, args.join('\n')], numbers);
  return run;
};
