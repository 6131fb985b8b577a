// Loading the page: the core, fetched since index.html's start script and
// compiled, and the saved session persist.js has been reading; then the
// parts that hand every input, click and key to the core's WebShell and
// apply the effects it returns are set up, and what was typed or tapped in
// the meantime goes in.
// The window is already in index.html (web/build/prerender.mjs), and fields
// take typing before the core is there. Nothing in the page's scripts
// computes, converts or formats a number.

// The page's other modules and the Emscripten glue are imported here, not
// by import statements: a file that cannot be loaded (an update copied
// halfway) must still reach the message below, where a failed static
// import would stop this module before it runs. index.html preloads the
// glue and, as built (web/build/prerender.mjs), these parts and what they
// import, right after this module: the core's download, which the HTML's
// start script began first, is under way by then, and the imports here
// find them arrived or on their way.
const parts = ['./arrange.js', './controls.js', './effects.js', './files.js', './keep.js', './phone.js', './layouts.js'];
const glue = () => import('./talvenor_web.js');
const everything = () => Promise.all(['./boot.js', './persist.js', './talvenor_web.js', ...parts].map((part) => import(part)));

// For tests and users' scripts, once the core answers: the page's own
// import('./app.js') gives this module.
export let talvenor = null;

(async () => {
  // Both ran before this, in index.html's order.
  const [{ loading }, { saved: store }] = await Promise.all([import('./boot.js'), import('./persist.js')]);
  // The download index.html's start script began, as boot.js hands it on;
  // the compiled core is handed to the glue.
  const wasm = loading.wasm;
  // persist.js started reading the saved session in the meantime.
  const [core, saved, [{ setUpArrangement }, { setUpControls }, { setUpEffects }, { setUpFiles }, { setUpKeeping }, { setUpPhone }, { layouts }]] = await Promise.all([
    Promise.all([WebAssembly.compileStreaming(wasm), glue()]).then(([module, { default: createTalvenor }]) => new Promise((resolve, reject) => {
      createTalvenor({
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
          return {};
        },
      }).then(resolve, reject);
    })),
    store.read,
    Promise.all(parts.map((part) => import(part))),
  ]);
  const shell = new core.WebShell();
  // A slow phone's main thread is free for a moment between making the
  // core, putting in the hidden panels (index.html holds them in templates)
  // and wiring the page.
  const breathe = () => new Promise((resolve) => { setTimeout(resolve, 0); });
  await breathe();
  const root = document.getElementById('F_Main');
  for (const template of root.querySelectorAll('template[data-panel]')) template.replaceWith(template.content);
  await breathe();
  const byId = (id) => document.getElementById(id);
  // What the page's parts share; each adds its own functions to it.
  const page = {
    shell, store, root, byId,
    // The core's module, for its other classes (the MOSMIX reader).
    core,
    // Phones, narrow windows and touch tablets: the cards of style.css.
    phone: matchMedia(layouts.cards),
  };
  setUpEffects(page);
  setUpControls(page);
  setUpPhone(page);
  setUpArrangement(page);
  setUpFiles(page);
  setUpKeeping(page, saved);
  const { restored, panels, menuButtons, phone } = page;

  // What was typed before the core was there: the fields whose text is no
  // longer the one index.html was drawn with. It is the newest entry, so it
  // goes in after the saved session, and the page stays on the panel it was
  // typed on.
  const typedEarly = [...root.querySelectorAll('input[type="text"]')]
    .filter((el) => el.value !== el.defaultValue).map((el) => [el, el.value]);
  const drawnPanel = panels.find((panel) => !byId(panel).hidden);

  // index.html shows a new session; a restored one is shown over it. Its
  // texts are already clean, and what is unchanged is not drawn again.
  for (const effect of restored) {
    const el = byId(effect.control);
    if (effect.kind === 'text' && el.value !== effect.text) el.value = effect.text;
    if (effect.kind === 'caption' && el.textContent !== effect.text) el.textContent = effect.text;
  }

  // Taps on buttons before the core was there, made below once the page is
  // set up; from here on each button answers its own.
  const early = loading.taken();
  page.wire();
  page.followMenuHeight();

  // The restored panel, box and ticks; the texts and captions are shown.
  page.applyAll(restored.filter((effect) => ['panel', 'visible', 'checked'].includes(effect.kind)));
  if (typedEarly.length) {
    if (shell.visiblePanel() !== drawnPanel) page.click(menuButtons.find((button) => shell.menuPanel(button.id) === drawnPanel).id);
    for (const [el, text] of typedEarly) page.setFieldText(el, text);
    page.remember();
  }
  page.arrange();
  phone.addEventListener('change', page.arrange);
  page.markOpenPanel(shell.visiblePanel());

  talvenor = {
    registers: () => shell.registers(),
    // The core's German words for the page's other scripts (update.js).
    text: (key) => shell.text(key),
    // Whether the last change is on the device.
    saved: page.isSaved,
  };
  page.follow();
  byId('P_Version').textContent = shell.text('Version');

  root.removeAttribute('aria-busy');
  // The focus stays where the user put it, unless a restored panel hid it.
  const shown = byId(shell.visiblePanel());
  if (!shown.contains(document.activeElement) || !document.activeElement.getClientRects().length) {
    [...shown.querySelectorAll('input[type="text"]')].find((el) => el.getClientRects().length).focus();
  }
  for (const id of early) byId(id).click();
  performance.mark('talvenor-ready');
  document.dispatchEvent(new Event('talvenor-ready'));  // the core answers: read by web/bench/load.mjs

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
})().catch(async (error) => {
  // What was typed stays in the fields, to be copied, and the saved session
  // on the device: nothing here clears or writes either.
  // A core that cannot be loaded or compiled is, as good as always, an
  // update still being copied onto the server (a new index.html beside half
  // a .wasm); the worker installs no such version, so a later reload gets
  // the whole of it.
  const filesFailed = () => everything().then(() => false, () => true);
  const wasmFailed = () => import('./boot.js').then(({ loading }) => loading.wasm).then((response) => !response.ok, () => true);
  const incomplete = error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError
    || await filesFailed() || await wasmFailed();
  const message = document.createElement('p');
  message.className = 'loading';
  message.setAttribute('role', 'alert');
  message.textContent = incomplete
    ? 'Die neue Version ist noch unvollständig – bitte später neu laden. Die Eingaben bleiben erhalten.'
    : `Talvenor konnte nicht starten: ${error && error.message ? error.message : error}`;
  document.getElementById('F_Main').prepend(message);
});
