// The page: builds the window from layout.json (the desktop window's own
// layout, written by web/tools/layout_dump), hands every input, click and
// key to the core's WebShell and applies the effects it returns. Nothing
// here computes, converts or formats a number.
'use strict';

(async () => {
  const [core, layout] = await Promise.all([
    createTalvenor(),
    fetch('layout.json').then((response) => response.json()),
  ]);
  const shell = new core.WebShell();
  const root = document.getElementById('F_Main');
  const byId = (id) => document.getElementById(id);

  // ---- building the window ------------------------------------------------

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
    // A page is closed with its tab; the window's "Beenden" has no place here.
    if (node.name === 'BBBeenden') return;
    const el = elementFor[node.kind](node);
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
    // Grams are whole numbers; the row spacing and the free sample masses may have a comma.
    if (node.rule) el.inputMode = node.rule === 'integer' ? 'numeric' : 'decimal';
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

  root.textContent = '';
  root.style.setProperty('--bg', layout.bg);
  for (const node of layout.children) build(node, root);
  groupPlantRows(root);

  // ---- the core's effects -------------------------------------------------

  const panels = ['Formular_Erntetermin', 'Formular_Frischmasse', 'Formular_Trockenmasse', 'Formular_Kornertrag'];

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

  const dialog = byId('Fehler');
  let focusBeforeError = null;
  function showError(message) {
    focusBeforeError = document.activeElement;
    byId('Fehler_Text').textContent = message;
    dialog.showModal();
    byId('Fehler_OK').focus();
  }
  dialog.addEventListener('close', () => focusBeforeError && focusBeforeError.focus());

  const apply = {
    text: (e) => setFieldText(byId(e.control), e.text),
    caption: (e) => {
      const result = byId(e.control);
      result.textContent = e.text;
    },
    checked: (e) => { byId(e.control).checked = e.value; },
    visible: (e) => { byId(e.control).hidden = !e.value; },
    panel: (e) => {
      for (const panel of panels) byId(panel).hidden = panel !== e.control;
    },
    download: (e) => download(e.control, e.bytes),
    error: (e) => showError(e.text),
  };

  function click(button) {
    const today = new Date();
    const effects = shell.click(button, today.getFullYear(), today.getMonth() + 1, today.getDate());
    for (const effect of effects) apply[effect.kind](effect);
  }

  // ---- wiring -------------------------------------------------------------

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
    });
  }
  for (const button of root.querySelectorAll('button')) button.addEventListener('click', () => click(button.id));
  for (const box of root.querySelectorAll('input[type=checkbox]')) {
    box.addEventListener('change', () => shell.tick(box.id, box.checked));
  }

  document.addEventListener('keydown', (event) => {
    if (dialog.open || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const focused = document.activeElement instanceof HTMLButtonElement ? document.activeElement.id : '';
    const target = shell.keyTarget(event.key, focused);
    if (!target) return;
    event.preventDefault();
    byId(target).click();
  });

  // For tests and users' scripts.
  window.talvenor = { registers: () => shell.registers() };

  root.removeAttribute('aria-busy');
  byId('E1_frisch').focus();
  performance.mark('talvenor-ready');  // the first field takes input: read by web/bench/load.mjs

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
})().catch((error) => {
  document.getElementById('F_Main').textContent =
    `Talvenor konnte nicht starten: ${error && error.message ? error.message : error}`;
});
