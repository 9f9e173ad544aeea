// The programs of the core as functions of text, added to the module (linked
// with --post-js): each run gives the exit status and what the program wrote
// to standard output and standard error. Texts pass as UTF-8 bytes with their
// length through the module's heap, so a run reads every byte of its input,
// NULs included, whatever its size.

// Runs `call` on the heap copies of `texts` (a pointer and a length each).
function runOnTexts(call, ...texts) {
  const held = texts.map((text) => {
    const bytes = new TextEncoder().encode(text);
    const pointer = Module['_malloc'](Math.max(bytes.length, 1));
    if (pointer === 0) throw new Error(`no memory for ${bytes.length} bytes of input`);
    Module['HEAPU8'].set(bytes, pointer);
    return [pointer, bytes.length];
  });
  const status = call(...held.flat());
  for (const [pointer] of held) Module['_free'](pointer);
  const text = (pointer, length) => new TextDecoder().decode(Module['HEAPU8'].subarray(pointer, pointer + length));
  return {
    status,
    out: text(Module['_lastOutput'](), Module['_lastOutputSize']()),
    err: text(Module['_lastErrors'](), Module['_lastErrorsSize']()),
  };
}

// belrovin on `input`.
Module['report'] = (input) => runOnTexts(Module['_runReport'], input);

// belrovin-plan with `args` (an array of arguments) on `input`.
Module['plan'] = (args, input) => runOnTexts(Module['_runPlanner'], args.join('\n'), input);
