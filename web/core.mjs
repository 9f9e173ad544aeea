// The programs of the WebAssembly core as functions of text, for the page's
// worker and the tests: each run gives the exit status and what the program
// wrote to standard output and standard error.
export function programs(core) {
  const take = (status) => ({
    status,
    out: core.UTF8ToString(core._lastOutput()),
    err: core.UTF8ToString(core._lastErrors()),
  });
  return {
    // belrovin on `input`.
    report(input) {
      return take(core.ccall('runReport', 'number', ['string'], [input]));
    },
    // belrovin-plan with `args` (an array of arguments) on `input`.
    plan(args, input) {
      return take(core.ccall('runPlanner', 'number', ['string', 'string'], [args.join('\n'), input]));
    },
  };
}
