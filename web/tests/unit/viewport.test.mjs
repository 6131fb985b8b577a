// The focused field kept in sight on the cards (web/site/viewport.js), in
// jsdom with the geometry given: the field and its plant's name above it
// come between the sticky menu bar and a stuck "Berechnen" below it, within
// the visual viewport; where both do not fit, the field does; on the
// window's layout nothing scrolls.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';

const { window } = new JSDOM(`<div id="Menu"></div><main id="F_Main">
  <button class="button calculate" id="Oben"></button>
  <div class="plant-row"><span class="label" id="Name">Pflanze 1</span><input class="field" id="Feld"></div>
  <button class="button calculate" id="Berechnen"></button>
</main>`);
const { document } = window;
const cards = { matches: true, addEventListener() {} };
const view = { offsetTop: 0, height: 600, addEventListener() {} };
const scrolled = [];
let sticky = new Set();
Object.assign(window, { matchMedia: () => cards, visualViewport: view, scrollBy: ({ top }) => scrolled.push(top) });
Object.assign(globalThis, {
  window, document, HTMLInputElement: window.HTMLInputElement, Node: window.Node,
  requestAnimationFrame: (fn) => fn(),
  ResizeObserver: class { observe() {} },
  getComputedStyle: (el) => ({ position: sticky.has(el.id) ? 'sticky' : 'static' }),
});
const byId = (id) => document.getElementById(id);
const place = (id, top, bottom) => {
  byId(id).getBoundingClientRect = () => ({ top, bottom, left: 0, right: 100 });
  byId(id).getClientRects = () => [byId(id).getBoundingClientRect()];
};
await import('../../site/viewport.js');
byId('Feld').focus();

describe('the focused field on the cards', () => {
  test('is scrolled between the bars, its name above it, by as little as that takes', () => {
    // The menu bar ends at 60, a stuck "Berechnen" after the field starts
    // at 540, the view is 600 high: the field may stand from 64 to 536.
    const cases = [
      { name: 'in sight: nothing', field: [300, 330], label: 280, by: [] },
      { name: 'under "Berechnen": up', field: [550, 580], label: 530, by: [44] },
      { name: 'under the menu bar: down, with its name', field: [70, 100], label: 50, by: [-14] },
      { name: 'its name too far above for both: the field at the bottom', field: [30, 60], label: -600, by: [-476] },
      { name: 'less than a pixel: nothing', field: [536.5, 536.9], label: 520, by: [] },
      { name: 'the menu bar not stuck (a short screen): only the margin', field: [20, 50], label: 0, by: [-4], menuSticky: false },
      { name: 'a pinch zoom or keyboard moves what is seen', field: [300, 330], label: 280, by: [-124], viewTop: 400, viewHeight: 300 },
      { name: 'the window\'s layout: nothing', field: [550, 580], label: 530, by: [], wide: true },
    ];
    for (const c of cases) {
      cards.matches = !c.wide;
      Object.assign(view, { offsetTop: c.viewTop ?? 0, height: c.viewHeight ?? 600 });
      sticky = new Set(['Oben', 'Berechnen', ...(c.menuSticky === false ? [] : ['Menu'])]);
      place('Menu', 0, 60);
      place('Oben', 10, 40);  // before the field: never in its way
      place('Berechnen', 540, 580);
      place('Feld', ...c.field);
      place('Name', c.label, c.label + 16);
      scrolled.length = 0;
      document.getElementById('Feld').dispatchEvent(new window.FocusEvent('focusin', { bubbles: true }));
      assert.deepEqual(scrolled, c.by, c.name);
    }
  });
});
