// The page: the window is already in index.html (web/tools/prerender.mjs),
// and fields take typing before the core is there. Once it is, this hands
// every input, click and key to the core's WebShell and applies the effects
// it returns. Nothing here computes, converts or formats a number.
'use strict';

(async () => {
  // The download boot.js started; the compiled core is handed to the glue.
  const wasm = window.talvenorLoading ? window.talvenorLoading.wasm : fetch('talvenor_web.wasm');
  // persist.js started reading the saved session in the meantime.
  const [core, saved] = await Promise.all([
    WebAssembly.compileStreaming(wasm).then((module) => new Promise((resolve, reject) => {
      createTalvenor({
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
          return {};
        },
      }).then(resolve, reject);
    })),
    window.talvenorSaved ? window.talvenorSaved.read : null,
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
  const openButton = 'BB_Oeffnen';

  // ---- the core's effects -------------------------------------------------

  const panels = ['Formular_Erntetermin', 'Formular_Frischmasse', 'Formular_Trockenmasse', 'Formular_Kornertrag'];
  const menuButtons = [...byId('Menu').querySelectorAll('button')];

  // Phones, narrow windows and touch tablets: the cards of style.css.
  const phone = matchMedia('(max-width: 999.98px), (pointer: coarse)');

  function setFieldText(field, text) {
    const clean = shell.edit(field.id, text);
    if (field.value !== clean) field.value = clean;
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/csv' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  // Where the device can share files (a phone sending the export to the
  // advisor), the system's share sheet gets the same bytes the download
  // would have, with the core's title naming the panel and the day.
  function save(name, bytes, title) {
    const file = new File([bytes], name, { type: 'text/csv' });
    if (!navigator.canShare || !navigator.canShare({ files: [file] })) {
      download(name, bytes);
      return;
    }
    navigator.share({ files: [file], title, text: title }).catch((error) => {
      if (error.name !== 'AbortError') download(name, bytes);
    });
  }

  const dialog = byId('Fehler');
  let focusAfterError = null;
  // After OK the focus goes to the field the failure came from, where the
  // core knows it, else back where it was.
  function showError(message, field) {
    focusAfterError = (field && byId(field)) || document.activeElement;
    byId('Fehler_Text').textContent = message;
    dialog.showModal();
    byId('Fehler_OK').focus();
  }
  dialog.addEventListener('close', () => {
    if (!focusAfterError) return;
    focusAfterError.focus();
    if (focusAfterError.matches('input.field')) focusAfterError.select();
  });

  // Hints at entries far off the others: they stop nothing.
  const hints = document.createElement('div');
  hints.id = 'P_Hinweis';
  hints.className = 'hints';
  hints.setAttribute('role', 'status');
  root.append(hints);
  function showNotices(texts) {
    hints.replaceChildren(...texts.map((text) => Object.assign(document.createElement('p'), { textContent: text })));
    hints.hidden = texts.length === 0;
  }
  hints.hidden = true;

  // Screen readers hear what no caption says, such as the reference plant.
  const announcement = document.createElement('div');
  announcement.id = 'Ansage';
  announcement.className = 'visually-hidden';
  announcement.setAttribute('role', 'status');
  root.append(announcement);

  function markOpenPanel(panel) {
    for (const button of menuButtons) {
      if (shell.menuPanel(button.id) === panel) button.setAttribute('aria-current', 'page');
      else button.removeAttribute('aria-current');
    }
  }

  const apply = {
    text: (e) => setFieldText(byId(e.control), e.text),
    caption: (e) => {
      const result = byId(e.control);
      result.textContent = e.text;
    },
    checked: (e) => {
      const box = byId(e.control);
      box.checked = e.value;
      if (e.value) announcement.textContent = box.getAttribute('aria-label');
    },
    visible: (e) => { byId(e.control).hidden = !e.value; },
    panel: (e) => {
      const changed = byId(e.control).hidden;
      for (const panel of panels) byId(panel).hidden = panel !== e.control;
      markOpenPanel(e.control);
      if (changed && phone.matches) window.scrollTo(0, 0);  // a new panel is read from its top
    },
    download: (e) => save(e.control, e.bytes, e.title),
    error: (e) => showError(e.text, e.control),
    focus: (e) => byId(e.control).focus(),
    notices: (e) => showNotices(e.texts),
  };

  function applyAll(effects) {
    for (const effect of effects) apply[effect.kind](effect);
  }

  function click(button) {
    const today = new Date();
    const role = shell.buttonRole(button);
    const before = role === 'clear' && phone.matches ? shell.snapshot() : null;
    applyOutcome(shell.click(button, today.getFullYear(), today.getMonth() + 1, today.getDate()), role);
    if (before) offerUndo(before, button);
  }

  function applyOutcome(effects, role) {
    applyAll(effects);
    remember();
    if (role === 'calculate' && phone.matches && !dialog.open) bringIntoView(effects);
  }

  // ---- the phone: results in view, the next field, undoing a clear --------

  // The results a calculation wrote, with their boxes, fully between the
  // menu bar and the bottom of the screen; else the box it opened.
  function bringIntoView(effects) {
    const shown = (kind) => effects.filter((e) => e.kind === kind && (kind !== 'visible' || e.value)).map((e) => byId(e.control));
    let blocks = shown('caption').map((el) => el.closest('.box:not([id])') || el.closest('.pair') || el);
    if (!blocks.length) blocks = shown('visible');
    if (!blocks.length) return;
    // Hints below the panel are about these results: read with them.
    if (!hints.hidden) blocks.push(hints);
    const rects = blocks.map((el) => el.getBoundingClientRect());
    const top = Math.min(...rects.map((r) => r.top));
    const bottom = Math.max(...rects.map((r) => r.bottom));
    const margin = 8;
    const ceiling = byId('Menu').getBoundingClientRect().bottom + margin;
    let by = Math.max(0, bottom - (window.innerHeight - margin));
    if (top - by < ceiling || bottom < ceiling) by = top - ceiling;
    window.scrollBy({ top: by, behavior: 'instant' });
  }

  // After a clear on the phone, "Rückgängig" brings back what the panel held.
  const undoSeconds = 15;
  const notice = document.createElement('div');
  notice.id = 'Hinweis';
  notice.className = 'notice';
  notice.setAttribute('role', 'status');
  root.append(notice);
  let undoTimer = 0;
  let undoState = null;
  let clearedState = '';  // the session right after the clear, to tell a repeated clear

  function closeNotice() {
    clearTimeout(undoTimer);
    notice.textContent = '';
    undoState = null;
  }

  function offerUndo(before, clearButton) {
    // A second tap on the clear button changes nothing: "Rückgängig" still
    // brings back what the first one cleared.
    const state = undoState && before === clearedState ? undoState : before;
    closeNotice();
    undoState = state;
    clearedState = shell.snapshot();
    const text = document.createElement('span');
    text.textContent = 'Eingaben gelöscht.';
    const undo = document.createElement('button');
    undo.type = 'button';
    undo.id = 'BB_Rueckgaengig';
    undo.className = 'button';
    undo.textContent = 'Rückgängig';
    undo.addEventListener('click', () => {
      closeNotice();
      applyAll(shell.restore(state));
      remember();
      byId(clearButton).focus();
    });
    notice.append(text, undo);
    const expire = () => {
      // Not while it has the focus.
      if (notice.contains(document.activeElement)) undoTimer = setTimeout(expire, 5000);
      else closeNotice();
    };
    undoTimer = setTimeout(expire, undoSeconds * 1000);
  }

  // index.html has the controls in the phone's working order (each clear
  // button last in its box, far from "Berechnen"; the dry-matter box after
  // the reference plant; its tare before the row spacing), with a comment
  // where the window has each of those. A wide screen, which places every
  // control where the window has it, gets the window's order for the Tab key.
  const comments = document.createTreeWalker(root, NodeFilter.SHOW_COMMENT);
  const windowPlace = new Map();
  while (comments.nextNode()) windowPlace.set(comments.currentNode.data, comments.currentNode);
  const moved = [...root.querySelectorAll('[data-window]')].map((el) => [el, windowPlace.get(`window:${el.dataset.window}`)]);
  let inPhoneOrder = true;

  function swap(a, b) {
    const mark = document.createComment('');
    a.replaceWith(mark);
    b.replaceWith(a);
    mark.replaceWith(b);
  }

  function arrange() {
    if (phone.matches !== inPhoneOrder) {
      for (const [el, place] of moved) swap(el, place);
      inPhoneOrder = phone.matches;
    }
    if (!phone.matches) closeNotice();
    for (const field of root.querySelectorAll('input[type="text"]')) {
      // index.html has the phone's "next" key already.
      if (phone.matches && field.enterKeyHint !== 'next') field.enterKeyHint = 'next';
      if (!phone.matches) field.removeAttribute('enterkeyhint');
    }
  }

  // ---- reopening an export: "Öffnen", a dropped file, the installed app ---

  async function openFile(file) {
    let effects;
    try {
      const bytes = new Uint8Array(await file.slice(0, shell.exportReadLimit()).arrayBuffer());
      effects = shell.openExport(file.name, bytes);
    } catch {
      effects = shell.openFailed(file.name, false);
    }
    closeNotice();
    applyAll(effects);
    remember();
  }

  const chooser = document.createElement('input');
  chooser.type = 'file';
  chooser.id = 'SD_Oeffnen';
  chooser.accept = '.csv,text/csv';
  chooser.hidden = true;
  root.append(chooser);
  chooser.addEventListener('change', () => {
    if (chooser.files.length) openFile(chooser.files[0]);
    chooser.value = '';
  });

  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const item = [...event.dataTransfer.items].find((i) => i.kind === 'file');
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    const file = item && item.getAsFile();
    if (!file) return;
    if (entry && entry.isDirectory) applyAll(shell.openFailed(file.name, true));
    else openFile(file);
  });

  // A .csv opened with the installed app (the manifest's file_handlers).
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(async (launch) => {
      if (launch.files && launch.files.length) openFile(await launch.files[0].getFile());
    });
  }

  // ---- keeping the session on the device ----------------------------------

  // Every change is written at once (persist.js): a phone may end the
  // browser at any moment. A saved state that the core refuses (another
  // version, damaged) is dropped, and the page starts as usual.
  const store = window.talvenorSaved;
  let savedRevision = shell.revision();
  function remember() {
    if (!store || shell.revision() === savedRevision) return;
    savedRevision = shell.revision();
    store.write(shell.snapshot());
  }
  let restored = [];
  if (saved !== null) {
    restored = shell.restore(saved);
    if (restored.some((effect) => effect.kind === 'error')) {
      restored = [];
      store.drop();
    }
    savedRevision = shell.revision();
  }

  // Why entries are not being kept, in the menu bar (on the phone always in
  // view, and its height keeps focused fields clear of it) until a write
  // succeeds again. Its texts come from persist.js.
  const saving = document.createElement('div');
  saving.id = 'P_Sicherung';
  saving.className = 'saving';
  saving.setAttribute('role', 'alert');
  saving.hidden = true;
  byId('Menu').append(saving);
  function showSaving() {
    const texts = store ? store.notices() : [];
    if (texts.join('\n') === [...saving.children].map((p) => p.textContent).join('\n')) return;
    saving.replaceChildren(...texts.map((text) => Object.assign(document.createElement('p'), { textContent: text })));
    saving.hidden = texts.length === 0;
  }

  // Another tab's newer state, shown here as a restore shows it and not
  // written back. The field being typed in keeps the focus and, where its
  // text allows, the caret.
  function adopt(text) {
    const effects = shell.restore(text);
    if (effects.some((effect) => effect.kind === 'error')) return false;
    savedRevision = shell.revision();
    const field = document.activeElement;
    const caret = field instanceof HTMLInputElement && field.matches('input.field') ? [field.selectionStart, field.selectionEnd] : null;
    closeNotice();  // its undo belongs to the older state
    showNotices([]);
    for (const effect of effects) {
      const el = byId(effect.control);
      if (effect.kind === 'text' && el.value !== effect.text) el.value = effect.text;
      else if (effect.kind === 'caption' && el.textContent !== effect.text) el.textContent = effect.text;
      else if (['panel', 'visible', 'checked'].includes(effect.kind)) apply[effect.kind](effect);
    }
    if (caret && document.activeElement === field && (field.selectionStart !== caret[0] || field.selectionEnd !== caret[1])) {
      field.setSelectionRange(Math.min(caret[0], field.value.length), Math.min(caret[1], field.value.length));
    }
    return true;
  }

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

  // ---- wiring -------------------------------------------------------------

  // Taps on buttons before the core was there, made below once the page is
  // set up; from here on each button answers its own.
  const early = window.talvenorLoading ? window.talvenorLoading.taken() : [];
  // One listener each on the window for all its controls (class "n"), not
  // hundreds: a slow phone wires the page sooner.
  root.addEventListener('input', (event) => {
    const el = event.target;
    if (!el.matches('input.field')) return;
    // The caret stays after the characters before it that the rule kept.
    const typed = shell.type(el.id, el.value, el.selectionEnd);
    if (el.value !== typed.text) el.value = typed.text;
    if (el.selectionStart !== typed.caret || el.selectionEnd !== typed.caret) el.setSelectionRange(typed.caret, typed.caret);
    remember();
  });
  root.addEventListener('click', (event) => {
    const button = event.target.closest('button.n');
    if (!button) return;
    if (button.id === openButton) chooser.click();
    else click(button.id);
  });
  root.addEventListener('change', (event) => {
    const box = event.target;
    if (!box.matches('input.check')) return;
    shell.tick(box.id, box.checked);
    remember();
  });

  // Enter and Esc as the session decides: a focused button, the panel's
  // "Berechnen" or clear button, or on the phone the next field in weighing order.
  document.addEventListener('keydown', (event) => {
    if (dialog.open || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (event.key !== 'Enter' && event.key !== 'Escape') return;
    // Enter on a focused button is the browser's click, which the click
    // handler above takes like a tap (with "Rückgängig" after a clear).
    if (event.key === 'Enter' && document.activeElement instanceof HTMLButtonElement) return;
    const focused = document.activeElement && root.contains(document.activeElement) ? document.activeElement.id : '';
    const today = new Date();
    const effects = shell.key(event.key, focused, phone.matches, today.getFullYear(), today.getMonth() + 1, today.getDate());
    if (effects === null) return;
    event.preventDefault();
    applyOutcome(effects, shell.buttonRole(focused) || (event.key === 'Escape' ? 'clear' : 'calculate'));
  });

  // The sticky menu bar's height keeps focused fields out from under it.
  new ResizeObserver(() => {
    document.documentElement.style.setProperty('--menu-height', `${byId('Menu').offsetHeight}px`);
  }).observe(byId('Menu'));

  // The restored panel, box and ticks; the texts and captions are shown.
  applyAll(restored.filter((effect) => ['panel', 'visible', 'checked'].includes(effect.kind)));
  if (typedEarly.length) {
    if (shell.visiblePanel() !== drawnPanel) click(menuButtons.find((button) => shell.menuPanel(button.id) === drawnPanel).id);
    for (const [el, text] of typedEarly) setFieldText(el, text);
    remember();
  }
  arrange();
  phone.addEventListener('change', arrange);
  markOpenPanel(shell.visiblePanel());

  // For tests and users' scripts.
  window.talvenor = {
    registers: () => shell.registers(),
    // Whether the last change is on the device.
    saved: () => Boolean(store) && shell.revision() === savedRevision && store.idle() && !store.failing(),
  };
  if (store) store.follow({ adopt, changed: showSaving });

  root.removeAttribute('aria-busy');
  // The focus stays where the user put it, unless a restored panel hid it.
  const shown = byId(shell.visiblePanel());
  if (!shown.contains(document.activeElement) || !document.activeElement.getClientRects().length) {
    [...shown.querySelectorAll('input[type="text"]')].find((el) => el.getClientRects().length).focus();
  }
  for (const id of early) byId(id).click();
  performance.mark('talvenor-ready');  // the core answers: read by web/bench/load.mjs

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
})().catch(async (error) => {
  // What was typed stays in the fields, to be copied, and the saved session
  // on the device: nothing here clears or writes either.
  // A core that cannot be loaded or compiled is, as good as always, an
  // update still being copied onto the server (a new index.html beside half
  // a .wasm); the worker installs no such version, so a later reload gets
  // the whole of it.
  const wasmFailed = () => window.talvenorLoading && window.talvenorLoading.wasm.then((response) => !response.ok, () => true);
  const incomplete = error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError
    || typeof createTalvenor !== 'function' || await wasmFailed();
  const message = document.createElement('p');
  message.className = 'loading';
  message.setAttribute('role', 'alert');
  message.textContent = incomplete
    ? 'Die neue Version ist noch unvollständig – bitte später neu laden. Die Eingaben bleiben erhalten.'
    : `Talvenor konnte nicht starten: ${error && error.message ? error.message : error}`;
  document.getElementById('F_Main').prepend(message);
});
