// The page's first script (deferred like the others, so it runs before
// them): starts the core's download while the glue and app.js are still on
// their way; app.js takes it over. <link rel="preload" as="fetch"> would
// start it a little sooner, but WebKit never hands a preloaded response to
// fetch() and so downloaded it twice.
//
// The window is already drawn and its fields take typing; a tap on a button
// before the core is there is kept for app.js, which makes it once it can.
'use strict';
(() => {
  let taps = [];
  document.addEventListener('click', (event) => {
    const button = event.target instanceof Element && event.target.closest('#F_Main button');
    if (taps && button && button.id) taps.push(button.id);
  }, true);
  window.talvenorLoading = {
    wasm: fetch('talvenor_web.wasm'),
    // The taps so far; from then on app.js answers them itself.
    taken: () => {
      const so = taps;
      taps = null;
      return so;
    },
  };
})();
