// The page's first script (deferred like the others, so it runs before
// them): starts the core's download while the glue and app.js are still on
// their way; app.js takes it over. <link rel="preload" as="fetch"> would
// start it a little sooner, but WebKit never hands a preloaded response to
// fetch() and so downloaded it twice.
//
// The window is already drawn and its fields take typing; a tap on a button
// before the core is there is kept for app.js, which makes it once it can.
// The fields' own handling that needs no core is here, from the start.
'use strict';
(() => {
  let taps = [];
  document.addEventListener('click', (event) => {
    const button = event.target instanceof Element && event.target.closest('#F_Main button');
    if (taps && button && button.id) taps.push(button.id);
  }, true);
  // A weight field starts as "0", right-aligned: a tap left of it would put
  // the caret before the "0", and 620 typed there would become 6020. A ruled
  // field selects its whole text when it gets the focus, and again once the
  // tap or click that focused it has placed its caret: from the first
  // moment, as the window's first field has the focus before the core is there.
  const ruled = (el) => el instanceof HTMLInputElement && el.matches('#F_Main input.field[data-rule]');
  let focusedByPointer = null;
  document.addEventListener('focusin', (event) => {
    const el = event.target;
    if (!ruled(el)) return;
    focusedByPointer = el;
    el.select();
    setTimeout(() => { if (focusedByPointer === el) focusedByPointer = null; }, 500);
  });
  document.addEventListener('click', (event) => {
    const el = event.target;
    if (ruled(el) && focusedByPointer === el && document.activeElement === el) el.select();
    focusedByPointer = null;
  });
  // The page may have given the first field the focus before this ran.
  const first = document.activeElement;
  if (ruled(first) && first.value === first.defaultValue) first.select();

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
