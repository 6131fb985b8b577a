// A new version of the page is waiting: says so, with a button that lets the
// new service worker take over and then reloads. The first version needs no
// notice (it takes over at once), and nothing reloads unasked.
(() => {
  if (!('serviceWorker' in navigator)) return;
  let asked = false;

  async function offer(worker) {
    if (document.getElementById('Update')) return;
    // Its words are the core's (app.js): offered once the core is there.
    // Imported when needed, so that a page whose app.js is missing (an
    // update copied halfway) still hears of the whole new version.
    const { talvenor } = await import('./app.js').catch(() => ({ talvenor: null }));
    if (!talvenor) {
      document.addEventListener('talvenor-ready', () => offer(worker), { once: true });
      return;
    }
    if (document.getElementById('Update')) return;
    const bar = document.createElement('div');
    bar.id = 'Update';
    bar.setAttribute('role', 'status');
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'Update_Laden';
    button.textContent = talvenor.text('NewVersion');
    button.addEventListener('click', () => {
      asked = true;
      button.disabled = true;
      worker.postMessage('talvenor-update');
    });
    bar.append(button);
    document.body.append(bar);
  }

  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (asked) window.location.reload();
  });

  navigator.serviceWorker.getRegistration().then((registration) => {
    if (!registration) return;  // the first visit: app.js registers the worker
    const watch = (worker) => worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
    });
    if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
    if (registration.installing) watch(registration.installing);
    registration.addEventListener('updatefound', () => watch(registration.installing));
    // A page left open in the field for days still hears of a new version
    // when it comes back to the foreground; offline, the check just fails.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') registration.update().catch(() => {});
    });
  });
})();
