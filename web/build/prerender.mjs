// Draws the window into the built site's index.html, from web/layout.json
// (the desktop window's own layout, written by layout_dump), so that the
// page shows its fields and takes typing before the core has arrived:
//   node web/build/prerender.mjs SITE_DIR LAYOUT_JSON
//
// Each control gets its place, size, colours and font as a rule in the
// page's stylesheet, not as a style attribute, which the page's
// Content-Security-Policy refuses. The controls stand in the phone's
// working order; comments mark where the window has the few that move, and
// app.js puts them there on a wide screen, where the order is not seen.
import { createHash } from 'node:crypto';
import { readFile, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { JSDOM } from 'jsdom';

const [site, layoutFile] = process.argv.slice(2);
if (!site || !layoutFile) {
  console.error('usage: node web/build/prerender.mjs SITE_DIR LAYOUT_JSON');
  process.exit(2);
}
const layout = JSON.parse(await readFile(layoutFile, 'utf8'));
const dom = new JSDOM(await readFile(join(site, 'index.html'), 'utf8'));
const { document } = dom.window;
const root = document.getElementById('F_Main');

// ---- the glyphs of the desktop's bitmap buttons, as small inline SVGs ----

const shapes = {
  ok: [['path', { d: 'M9.5 1.5h4.5v8.5H7v4L1.5 8.5 7 3v3.5h2.5z', fill: '#8c9c74', stroke: '#3e4632', 'stroke-linejoin': 'round' }]],
  cancel: [
    ['path', { d: 'M3.5 3.5l9 9m0-9l-9 9', stroke: '#5c1414', 'stroke-width': 4.2, 'stroke-linecap': 'round' }],
    ['path', { d: 'M3.5 3.5l9 9m0-9l-9 9', stroke: '#d83030', 'stroke-width': 2.2, 'stroke-linecap': 'round' }],
  ],
  close: [['path', { d: 'M4 4l8 8m0-8l-8 8', stroke: '#404040', 'stroke-width': 2, 'stroke-linecap': 'round' }]],
};

function glyph(kind) {
  const svg = 'http://www.w3.org/2000/svg';
  const icon = document.createElementNS(svg, 'svg');
  for (const [name, value] of Object.entries({ viewBox: '0 0 16 16', width: 16, height: 16, 'aria-hidden': 'true', class: 'glyph' })) {
    icon.setAttribute(name, String(value));
  }
  for (const [tag, attributes] of shapes[kind] || []) {
    const part = document.createElementNS(svg, tag);
    for (const [name, value] of Object.entries(attributes)) part.setAttribute(name, String(value));
    icon.append(part);
  }
  return icon;
}

// ---- the controls -------------------------------------------------------

const nodeOf = new Map();  // element -> its layout node
const rules = [];          // one CSS rule per control: where and how it is drawn

const elementFor = {
  field: (node) => {
    const input = document.createElement('input');
    input.type = 'text';
    input.autocomplete = 'off';
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('value', node.text ?? '');
    input.enterKeyHint = 'next';  // the phone's keyboard goes on to the next field; app.js drops it on a wide screen
    // Grams are whole numbers; the row spacing and the free sample masses may have a comma.
    input.inputMode = node.rule === 'integer' ? 'numeric' : 'decimal';
    if (node.rule && node.rule !== 'none') input.dataset.rule = node.rule;
    return input;
  },
  button: (node) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = node.text;
    if (node.role) button.classList.add(node.role);  // "calculate" or "clear": the phone places and styles them
    if (node.glyph) button.prepend(glyph(node.glyph));
    return button;
  },
  check: (node) => {
    const box = document.createElement('input');
    box.type = 'checkbox';
    if (node.checked) box.setAttribute('checked', '');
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
    if (node.result) {
      label.setAttribute('role', 'status');
      label.setAttribute('aria-live', 'polite');
    }
    return label;
  },
  box: () => document.createElement('div'),
};

function build(node, parent) {
  // A page is closed with its tab; the window's "Beenden" has no place
  // here, and the page's "Öffnen" takes it.
  if (node.name === 'BBBeenden') node = { ...node, name: 'BB_Oeffnen', text: 'Öffnen', glyph: undefined };
  const el = elementFor[node.kind](node);
  nodeOf.set(el, node);
  const at = `at${rules.length}`;
  el.classList.add('n', node.kind, at);
  const properties = ['x', 'y', 'w', 'h', 'px'].map((key) => `--${key}:${node[key]}px`);
  if (node.bg) properties.push(`--bg:${node.bg}`);
  if (node.fg) properties.push(`--fg:${node.fg}`);
  rules.push(`.${at}{${properties.join(';')}}`);
  if (node.name) el.id = node.name;
  if (node.bg) el.classList.add('filled');
  if (node.bold) el.classList.add('bold');
  if (node.wrap) el.classList.add('wrap');
  if (node.bevel) el.classList.add(node.bevel);
  if (node.align) el.classList.add(`align-${node.align}`);
  if (node.hidden) el.hidden = true;
  if (node.label) el.setAttribute('aria-label', node.label);
  if (node.plant) el.dataset.plant = node.plant;
  if (node.disabled) el.disabled = true;
  parent.append(el);
  for (const child of node.children || []) build(child, el);
  return el;
}

// One wrapper per plant around its label, fields and tick: no box of its
// own on a wide screen, one row per plant on a phone.
function groupPlantRows(container) {
  let row = null;
  for (const el of [...container.children]) {
    const plant = el.dataset.plant || null;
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

// Each field of a plant card is captioned with its column (the core's
// weighing table, in layout.json), as the window's column headings do above the grid.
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
  for (const field of [...row.children].filter((el) => el.classList.contains('field'))) captioned(field, nodeOf.get(field).caption);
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

// A field or result and the label to its left on the same row of the window
// go together, as do a check box and the label to its right: the phone shows
// them side by side.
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

// The phone's working order: each clear button last in its box, far from
// "Berechnen"; the dry-matter box after the reference plant; its tare before
// the row spacing. A comment keeps each one's place in the window.
function phoneOrder() {
  const byId = (id) => document.getElementById(id);
  const moves = [
    ...[...root.querySelectorAll('button.clear')].map((button) => [button, button.id, (el) => button.parentElement.append(el)]),
    [byId('GB_Trocken2'), 'GB_Trocken2', (el) => byId('GroupBox1').after(el)],
    [byId('E3_Reihenabstand').closest('.pair'), 'E3_Reihenabstand', (el) => byId('E3_leer').closest('.pair').after(el)],
  ];
  for (const [el, key, place] of moves) {
    el.before(document.createComment(`window:${key}`));
    el.dataset.window = key;
    place(el);
  }
}

// Headings a screen reader steps through: each panel under the caption of
// its menu button (as seen, the open one is marked in the menu bar), each
// plant's card one level below it.
function headings() {
  const menuCaption = new Map([...root.querySelectorAll('#Menu button')]
    .filter((button) => nodeOf.get(button).opens).map((button) => [nodeOf.get(button).opens, button.textContent]));
  for (const panel of root.querySelectorAll(':scope > [id^="Formular_"]')) {
    const heading = document.createElement('h2');
    heading.className = 'visually-hidden';
    heading.textContent = menuCaption.get(panel.id);
    panel.prepend(heading);
  }
  for (const title of root.querySelectorAll('.plant-row > .label')) {
    title.setAttribute('role', 'heading');
    title.setAttribute('aria-level', '3');
  }
}

root.querySelector('.loading').remove();
rules.push(`#F_Main{--bg:${layout.bg}}`);
for (const node of layout.children) build(node, root);
groupPlantRows(root);
for (const row of root.querySelectorAll('.plant-row')) labelCells(row);
markColumnHeadings(root);
pairLabels(root);
phoneOrder();
headings();

// The open panel's menu button. Its first field gets the focus from boot.js,
// which selects its text: typed before then, 450 would keep the "0".
const open = layout.children.find((node) => node.name && node.name.startsWith('Formular_') && !node.hidden);
for (const button of root.querySelectorAll('#Menu button')) {
  if (nodeOf.get(button).opens === open.name) button.setAttribute('aria-current', 'page');
}

// The season's strip follows the panels, where the phone shows it (below the
// open panel) and where the Tab key reaches it in the window; the window's
// layout places it below them anyway. Put there now, it is not moved when the
// page's scripts run, and nothing shifts.
const season = root.querySelector(':scope > #Saison');
const lastPanel = [...root.querySelectorAll(':scope > [id^="Formular_"]')].pop();
if (season && lastPanel) lastPanel.after(season);

// The hidden panels wait in templates, which the browser parses but does not
// build until app.js takes them out: the open panel is drawn that much sooner.
for (const panel of root.querySelectorAll(':scope > [id^="Formular_"][hidden]')) {
  const template = document.createElement('template');
  template.dataset.panel = panel.id;
  panel.replaceWith(template);
  template.content.append(panel);
}

// The stylesheet goes into the page, which then needs no second request
// before it can be drawn. The policy admits this one <style> by its hash;
// 'unsafe-inline' stays out.
const link = document.querySelector('link[rel="stylesheet"]');
const css = `\n${await readFile(join(site, link.getAttribute('href')), 'utf8')}
/* Each control's place, size, colours and font. */
${rules.join('\n')}\n`;
const style = document.createElement('style');
style.textContent = css;
link.replaceWith(style);
await rm(join(site, link.getAttribute('href')));
const policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
const digest = (text) => createHash('sha256').update(text, 'utf8').digest('base64');
policy.content = policy.content.replace(/(default-src [^;]*;)/, `$1 style-src 'self' 'sha256-${digest(css)}';`);
// The one inline script starts the core's download as the HTML is parsed,
// a round trip before boot.js could (boot.js hands it to app.js); the
// policy admits it by its hash, as the stylesheet.
const inline = [...document.querySelectorAll('script:not([src])')];
if (inline.length !== 1 || inline[0].id !== 'Start') throw new Error('index.html: one inline script, #Start, is expected');
policy.content = policy.content.replace(/(script-src [^;]*)/, `$1 'sha256-${digest(inline[0].textContent)}'`);

// The modules the page needs before the core answers, asked for by the
// HTML right after app.js, in the order they are needed: the page's parts,
// which app.js imports itself only once it runs, and what the page's
// modules import. On a throttled phone's six connections each module
// asked for only by another that has to arrive first costs a round trip;
// the core's download, started first by #Start, is under way by then. The
// scripts that do not hold up the core (the update notice, the fitting and
// the view) come after them.
const moduleScripts = [...document.querySelectorAll('script[type="module"][src]')];
const appScript = moduleScripts.find((script) => script.getAttribute('src') === 'app.js');
const parts = /const parts = \[([^\]]*)\]/.exec(await readFile(join(site, 'app.js'), 'utf8'));
if (!appScript || !parts) throw new Error('index.html and app.js: no app.js, or no list of its parts');
const asked = new Set([...document.querySelectorAll('script[src], link[rel="modulepreload"]')].map((el) => el.getAttribute('src') || el.getAttribute('href')));
const preloads = [];
const importsOf = async (file) => [...(await readFile(join(site, file), 'utf8'))
  .matchAll(/^import [^;]* from '\.\/([\w-]+\.js)';$/gm)].map((match) => match[1]);
async function preload(file) {
  if (asked.has(file)) return;
  asked.add(file);
  for (const name of await importsOf(file)) await preload(name);
  preloads.push(file);
}
for (const script of moduleScripts.slice(0, moduleScripts.indexOf(appScript) + 1)) {
  for (const name of await importsOf(script.getAttribute('src'))) await preload(name);
}
for (const [, name] of parts[1].matchAll(/'\.\/([\w-]+\.js)'/g)) await preload(name);
for (const file of [...preloads].reverse()) {
  const link = document.createElement('link');
  link.rel = 'modulepreload';
  link.href = file;
  appScript.after('\n', link);
}

await writeFile(join(site, 'index.html'), dom.serialize());
console.log(`Window drawn into index.html: ${rules.length - 1} controls`);
