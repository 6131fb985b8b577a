// The page: builds the window from layout.json (the desktop window's own
// layout, written by web/tools/layout_dump), hands every input, click and
// key to the core's WebShell and applies the effects it returns. Nothing
// here computes, converts or formats a number.
'use strict';

(async () => {
  // The downloads boot.js started; the compiled core is handed to the glue.
  const loading = window.talvenorLoading || { wasm: fetch('talvenor_web.wasm'), layout: fetch('layout.json') };
  // persist.js started reading the saved session in the meantime.
  const [core, layout, saved] = await Promise.all([
    WebAssembly.compileStreaming(loading.wasm).then((module) => new Promise((resolve, reject) => {
      createTalvenor({
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
          return {};
        },
      }).then(resolve, reject);
    })),
    loading.layout.then((response) => response.json()),
    window.talvenorSaved ? window.talvenorSaved.read : null,
  ]);
  const shell = new core.WebShell();
  const root = document.getElementById('F_Main');
  const byId = (id) => document.getElementById(id);

  // ---- building the window ------------------------------------------------

  const openButton = 'BB_Oeffnen';
  const nodeOf = new Map();  // element -> its layout node

  const elementFor = {
    field: (node) => {
      const input = document.createElement('input');
      input.type = 'text';
      input.autocomplete = 'off';
      input.spellcheck = false;
      return input;
    },
    button: (node) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = node.text;
      return button;
    },
    check: () => {
      const box = document.createElement('input');
      box.type = 'checkbox';
      return box;
    },
    group: (node) => {
      const group = document.createElement('div');
      group.setAttribute('role', 'group');
      const caption = document.createElement('div');
      caption.className = 'caption';
      caption.textContent = node.text;
      group.append(caption);
      group.setAttribute('aria-label', node.text);
      return group;
    },
    label: (node) => {
      const label = document.createElement('div');
      label.textContent = node.text;
      return label;
    },
    box: () => document.createElement('div'),
  };

  function build(node, parent) {
    // A page is closed with its tab; the window's "Beenden" has no place
    // here, and the page's "Öffnen" takes it.
    if (node.name === 'BBBeenden') node = { ...node, name: openButton, text: 'Öffnen', glyph: undefined };
    const el = elementFor[node.kind](node);
    nodeOf.set(el, node);
    el.classList.add('n', node.kind);
    if (node.name) el.id = node.name;
    for (const key of ['x', 'y', 'w', 'h', 'px']) el.style.setProperty(`--${key}`, `${node[key]}px`);
    if (node.bg) el.style.setProperty('--bg', node.bg);
    if (node.fg) el.style.setProperty('--fg', node.fg);
    if (node.bg) el.classList.add('filled');
    if (node.bold) el.classList.add('bold');
    if (node.wrap) el.classList.add('wrap');
    if (node.bevel) el.classList.add(node.bevel);
    if (node.align) el.classList.add(`align-${node.align}`);
    if (node.hidden) el.hidden = true;
    if (node.label) el.setAttribute('aria-label', node.label);
    if (node.plant) el.dataset.plant = node.plant;
    if (node.checked) el.checked = true;
    if (node.disabled) el.disabled = true;
    if (node.glyph && window.talvenorGlyph) el.prepend(window.talvenorGlyph(node.glyph));
    // Grams are whole numbers; the row spacing and the free sample masses may have a comma.
    if (node.rule) el.inputMode = node.rule === 'integer' ? 'numeric' : 'decimal';
    if (node.rule && node.rule !== 'none') el.dataset.rule = node.rule;
    parent.append(el);
    for (const child of node.children || []) build(child, el);
    return el;
  }

  // One wrapper per plant around its label, fields and tick: no box of its
  // own on a wide screen, one row per plant on a phone.
  function plantOf(el) {
    return el.dataset.plant || null;
  }

  function groupPlantRows(container) {
    let row = null;
    for (const el of [...container.children]) {
      const plant = plantOf(el);
      if (plant === null) {
        row = null;
        groupPlantRows(el);
        continue;
      }
      if (!row || row.dataset.row !== plant) {
        row = document.createElement('div');
        row.className = 'plant-row';
        row.dataset.row = plant;
        el.before(row);
      }
      row.append(el);
    }
  }

  // ---- the phone's cards and pairs: no box of their own on a wide screen ---

  // Each field of a plant card is captioned with its column, as the
  // window's column headings do above the grid.
  const cellCaptions = {
    Formular_Frischmasse: ['Hauptpflanze', 'Nebentrieb 1', 'Nebentrieb 2', 'Nebentrieb 3', 'Nebentrieb 4'],
    Formular_Trockenmasse: ['Hauptpflanze', 'Kolben', 'Nebentrieb 1', 'Nebentrieb 2', 'Nebentrieb 3', 'Nebentrieb 4'],
    Formular_Kornertrag: ['Kolben 1', 'Kolben 2', 'Kolben 3'],
  };
  const tickCaption = 'Referenzpflanze';

  // A field under its caption, a tick before it.
  function captioned(control, caption) {
    const tick = control.classList.contains('check');
    const cell = document.createElement('label');
    cell.className = tick ? 'cell tick' : 'cell';
    const text = document.createElement('span');
    text.className = 'cell-caption';
    text.textContent = caption;
    control.before(cell);
    if (tick) cell.append(control, text);
    else cell.append(text, control);
  }

  function labelCells(row) {
    const captions = cellCaptions[row.closest('[id^="Formular_"]').id];
    const fields = [...row.children].filter((el) => el.classList.contains('field'));
    fields.forEach((field, i) => captioned(field, captions[i]));
    for (const tick of row.querySelectorAll(':scope > .check')) captioned(tick, tickCaption);
  }

  // The labels above a grid: several over their columns (the cards caption
  // each field instead), or one over the whole grid, shown once.
  function markColumnHeadings(container) {
    let run = [];
    for (const el of [...container.children]) {
      if (el.classList.contains('plant-row')) {
        for (const heading of run) heading.classList.add(run.length > 1 ? 'column-heading' : 'grid-heading');
        run = [];
      } else if (el.classList.contains('label') && !el.id) {
        run.push(el);
      } else {
        run = [];
        markColumnHeadings(el);
      }
    }
  }

  // A field or result and the label to its left on the same row of the
  // window go together, as do a check box and the label to its right: the
  // phone shows them side by side.
  function pairLabels(container) {
    const children = [...container.children];
    for (const control of children) {
      const leftward = control.classList.contains('field') || control.classList.contains('label');
      if (!control.id || !(leftward || control.classList.contains('check'))) continue;
      const at = nodeOf.get(control);
      const middle = at.y + at.h / 2;
      const distance = (node) => (leftward ? at.x - (node.x + node.w) : node.x - (at.x + at.w));
      let label = null;
      for (const el of children) {
        const node = nodeOf.get(el);
        if (!node || el.id || !el.classList.contains('label') || el.closest('.pair')) continue;
        if (distance(node) < 0 || middle < node.y || middle > node.y + node.h) continue;
        if (!label || distance(node) < distance(nodeOf.get(label))) label = el;
      }
      if (!label) continue;
      const pair = document.createElement('div');
      pair.className = 'pair';
      control.before(pair);
      if (leftward) pair.append(label, control);
      else pair.append(control, label);
    }
    for (const el of children) if (!el.classList.contains('plant-row') && el.children.length) pairLabels(el);
  }

  root.querySelector('.loading').remove();
  root.style.setProperty('--bg', layout.bg);
  for (const node of layout.children) build(node, root);
  groupPlantRows(root);
  for (const row of root.querySelectorAll('.plant-row')) labelCells(row);
  markColumnHeadings(root);
  pairLabels(root);

  // ---- the core's effects -------------------------------------------------

  const panels = ['Formular_Erntetermin', 'Formular_Frischmasse', 'Formular_Trockenmasse', 'Formular_Kornertrag'];
  const menuButtons = [...byId('Menu').querySelectorAll('button')];

  // Phones and narrow windows: the layout of style.css below 1000 px.
  const phone = matchMedia('(max-width: 999.98px)');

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
  // would have.
  function save(name, bytes) {
    const file = new File([bytes], name, { type: 'text/csv' });
    if (!navigator.canShare || !navigator.canShare({ files: [file] })) {
      download(name, bytes);
      return;
    }
    navigator.share({ files: [file] }).catch((error) => {
      if (error.name !== 'AbortError') download(name, bytes);
    });
  }

  const dialog = byId('Fehler');
  let focusBeforeError = null;
  function showError(message) {
    focusBeforeError = document.activeElement;
    byId('Fehler_Text').textContent = message;
    dialog.showModal();
    byId('Fehler_OK').focus();
  }
  dialog.addEventListener('close', () => focusBeforeError && focusBeforeError.focus());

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
    download: (e) => save(e.control, e.bytes),
    error: (e) => showError(e.text),
  };

  function applyAll(effects) {
    for (const effect of effects) apply[effect.kind](effect);
  }

  function click(button) {
    const role = shell.buttonRole(button);
    const before = role === 'clear' && phone.matches ? shell.snapshot() : null;
    const today = new Date();
    const effects = shell.click(button, today.getFullYear(), today.getMonth() + 1, today.getDate());
    applyAll(effects);
    remember();
    if (before) offerUndo(before, button);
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
    const rects = blocks.map((el) => el.getBoundingClientRect());
    const top = Math.min(...rects.map((r) => r.top));
    const bottom = Math.max(...rects.map((r) => r.bottom));
    const margin = 8;
    const ceiling = byId('Menu').getBoundingClientRect().bottom + margin;
    let by = Math.max(0, bottom - (window.innerHeight - margin));
    if (top - by < ceiling || bottom < ceiling) by = top - ceiling;
    window.scrollBy({ top: by, behavior: 'instant' });
  }

  // The keyboard's action key goes on in weighing order: the fields of the
  // open panel as the phone shows them, then its "Berechnen".
  function focusNextAfter(field) {
    const panel = field.closest('[id^="Formular_"]');
    const fields = [...panel.querySelectorAll('input[type="text"]')].filter((el) => el.getClientRects().length);
    const next = fields[fields.indexOf(field) + 1] || byId(shell.keyTarget('Enter', ''));
    next.focus();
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

  // Below 1000 px the controls stand in working order: each clear button
  // last in its box, far from "Berechnen"; the dry-matter box after the
  // reference plant; its tare before the row spacing. A wider screen puts
  // every control back where the window has it.
  const phoneMoves = () => [
    ...[...root.querySelectorAll('button')].filter((b) => shell.buttonRole(b.id) === 'clear')
      .map((button) => [button, (el) => button.parentElement.append(el)]),
    [byId('GB_Trocken2'), (el) => byId('GroupBox1').after(el)],
    [byId('E3_Reihenabstand').closest('.pair'), (el) => byId('E3_leer').closest('.pair').after(el)],
  ];
  const homes = new Map();  // moved element -> the placeholder where the window has it

  function arrange() {
    if (phone.matches) {
      for (const [el, place] of phoneMoves()) {
        if (homes.has(el)) continue;
        const home = document.createComment(el.id || 'pair');
        el.before(home);
        homes.set(el, home);
        place(el);
      }
    } else {
      for (const [el, home] of homes) home.replaceWith(el);
      homes.clear();
      closeNotice();
    }
    for (const field of root.querySelectorAll('input[type="text"]')) {
      if (phone.matches) field.enterKeyHint = 'next';
      else field.removeAttribute('enterkeyhint');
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

  // ---- wiring -------------------------------------------------------------

  // A weight field starts as "0", right-aligned: a tap left of it would put
  // the caret before the "0", and 620 typed there would become 6020. A ruled
  // field selects its whole text when it gets the focus, and again once the
  // tap or click that focused it has placed its caret.
  function selectAllOnFocus(el) {
    let focusedByPointer = false;
    el.addEventListener('focus', () => {
      focusedByPointer = true;
      el.select();
      setTimeout(() => { focusedByPointer = false; }, 500);
    });
    el.addEventListener('click', () => {
      if (focusedByPointer && document.activeElement === el) el.select();
      focusedByPointer = false;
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

  for (const initial of shell.fields()) {
    const el = byId(initial.control);
    if (initial.kind === 'caption') {
      el.textContent = initial.text;
      el.setAttribute('role', 'status');
      el.setAttribute('aria-live', 'polite');
      continue;
    }
    el.value = initial.text;  // loading the initial texts runs no rule
    el.addEventListener('input', () => {
      setFieldText(el, el.value);
      el.setSelectionRange(el.value.length, el.value.length);
      remember();
    });
    if (el.dataset.rule) selectAllOnFocus(el);
  }
  for (const button of root.querySelectorAll('button')) {
    const role = shell.buttonRole(button.id);  // "calculate" or "clear": the phone places and styles them
    if (role) button.classList.add(role);
    if (button.id === openButton) button.addEventListener('click', () => chooser.click());
    else button.addEventListener('click', () => click(button.id));
  }
  for (const box of root.querySelectorAll('input[type=checkbox]')) {
    box.addEventListener('change', () => {
      shell.tick(box.id, box.checked);
      remember();
    });
  }

  document.addEventListener('keydown', (event) => {
    if (dialog.open || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    // On the phone Enter in a field goes to the next one and never calculates.
    if (event.key === 'Enter' && phone.matches && event.target instanceof HTMLInputElement && event.target.type === 'text') {
      event.preventDefault();
      focusNextAfter(event.target);
      return;
    }
    const focused = document.activeElement instanceof HTMLButtonElement ? document.activeElement.id : '';
    const target = shell.keyTarget(event.key, focused);
    if (!target) return;
    event.preventDefault();
    byId(target).click();
  });

  // The sticky menu bar's height keeps focused fields out from under it.
  new ResizeObserver(() => {
    document.documentElement.style.setProperty('--menu-height', `${byId('Menu').offsetHeight}px`);
  }).observe(byId('Menu'));

  // The restored panel, box and ticks; the texts and captions are shown.
  applyAll(restored.filter((effect) => ['panel', 'visible', 'checked'].includes(effect.kind)));
  arrange();
  phone.addEventListener('change', arrange);
  markOpenPanel(shell.visiblePanel());

  // For tests and users' scripts.
  window.talvenor = {
    registers: () => shell.registers(),
    // Whether the last change is on the device.
    saved: () => !store || (shell.revision() === savedRevision && store.idle()),
  };

  root.removeAttribute('aria-busy');
  byId('E1_frisch').focus();
  performance.mark('talvenor-ready');  // the first field takes input: read by web/bench/load.mjs

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
})().catch((error) => {
  document.getElementById('F_Main').textContent =
    `Talvenor konnte nicht starten: ${error && error.message ? error.message : error}`;
});
