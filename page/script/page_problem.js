// Without this the page would stay blank: a browser without WebAssembly (or with it turned
// off), or the module failing to start.
if (typeof window !== 'undefined') {
  Module['onAbort'] = function (what) {
    const problem = document.getElementById('page-problem');
    if (!problem || !problem.hidden) return;
    problem.textContent =
      typeof WebAssembly !== 'object'
        ? 'PALVENOR needs WebAssembly, which this browser lacks or has turned off. ' +
          'Please open the page in a current browser with WebAssembly enabled.'
        : 'PALVENOR stopped (' + what + '). Reload the page to start it again.';
    problem.hidden = false;
  };
}
