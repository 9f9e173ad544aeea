// Opened as a file, the browser starts none of the page's modules: the page
// says how to serve its folder instead.
if (location.protocol === 'file:') {
  const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, '').replace(/^\/([A-Za-z]:)/, '$1')) || '.';
  const status = document.getElementById('status');
  status.textContent = 'This page runs only when a web server serves it: browsers do not start its calculator from a file. '
    + `Serve its folder, for example with python3 -m http.server --bind 127.0.0.1 -d '${folder}' 8000, `
    + 'and open http://127.0.0.1:8000/ there.';
  document.body.dataset.state = 'file';
}
