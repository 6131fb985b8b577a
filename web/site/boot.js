// The page's first module (modules run in document order, so it runs before
// the others). The core's download is already under way: index.html's one
// inline script (#Start) started it as the HTML was parsed, a round trip
// sooner than this module could, and app.js takes it over from here.
// <link rel="preload" as="fetch"> would do the same without a script, but
// WebKit never hands a preloaded response to fetch() and so downloaded the
// core twice.
//
// The window is already drawn and its fields take typing; a tap on a button
// before the core is there is kept for app.js, which makes it once it can.
// The fields' own handling that needs no core is here, from the start.
export const loading = (() => {
  let taps = [];
  document.addEventListener('click', (event) => {
    const button = event.target instanceof Element && event.target.closest('#F_Main button');
    if (taps && button && button.id) taps.push(button.id);
  }, true);
  // A weight field starts as "0", right-aligned: a tap left of it would put
  // the caret before the "0", and 620 typed there would become 6020. So a
  // tap or click that gives a number field the focus selects its whole text,
  // and so does the first one into a field that got the focus another way
  // (the start, Tab, "Weiter", a script), which selects it at once too. On
  // touch every further tap selects it again: a finger cannot aim between
  // two digits, while a long press (no click follows it) or the arrow keys
  // still place the caret. A mouse can aim, so its further clicks place it.
  const isField = (el) => el instanceof HTMLInputElement && el.matches('#F_Main input.field');
  let primed = null;   // focused another way, not yet tapped or clicked
  let pressed = null;  // the field the pointer went down on, if it is to select
  let late = null;     // the field selected by the last click, until it settles
  const selectAll = (el) => {
    if (document.activeElement === el) el.select();
  };
  document.addEventListener('pointerdown', (event) => {
    const el = event.target;
    late = null;
    pressed = isField(el) && (document.activeElement !== el || primed === el || event.pointerType !== 'mouse') ? el : null;
    if (isField(el)) primed = null;
  }, true);
  document.addEventListener('focusin', (event) => {
    const el = event.target;
    if (!isField(el) || el === pressed) return;
    primed = el;
    el.select();
  });
  document.addEventListener('focusout', (event) => {
    if (event.target === primed) primed = null;
    if (event.target === pressed) pressed = null;
    late = null;
  });
  // The engine places the caret where the pointer went down, and WebKit
  // collapses the selection once more after the click event: select after
  // the click, and again after whatever the engine does next.
  document.addEventListener('click', (event) => {
    const el = event.target;
    if (el !== pressed) return;
    pressed = null;
    selectAll(el);
    late = el;
    setTimeout(() => { if (late === el) selectAll(el); }, 0);
  });
  // A long press or a swipe that scrolls makes no click.
  document.addEventListener('contextmenu', () => { pressed = null; });
  document.addEventListener('pointercancel', () => { pressed = null; });
  // Typing has begun: the late select must not take the digit back. Some
  // soft keyboards send no keydown, but every one sends beforeinput.
  document.addEventListener('keydown', () => { late = null; }, true);
  document.addEventListener('beforeinput', () => { late = null; }, true);
  // No field has the focus before this can select its text (index.html has
  // no autofocus): the open panel's first field, unless a tap came first.
  if (!document.activeElement || document.activeElement === document.body) {
    const first = [...document.querySelectorAll('#F_Main [id^="Formular_"]:not([hidden]) input.field')]
      .find((el) => el.getClientRects().length);
    if (first) first.focus();
  }

  return {
    // Where a policy refused the inline script, the download starts here.
    wasm: document.getElementById('Start')?.wasm ?? fetch('talvenor_web.wasm'),
    // The taps so far; from then on app.js answers them itself.
    taken: () => {
      const so = taps;
      taps = null;
      return so;
    },
  };
})();
