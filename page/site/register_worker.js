// Put into the copy of the page that is served from a folder with its manifest: registers the
// worker that keeps the page for use with no network. Over http(s) only: a page opened from
// disk has nothing to register and keeps working as the one-file page does.
(function () {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service_worker.js').catch(function (e) {
      // The page works on without it, online.
      console.warn('PALVENOR: no offline copy: ' + e);
    });
  });
})();
