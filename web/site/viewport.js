// The cards on a short screen: a soft keyboard, a phone on its side, large
// text or a zoomed page leave little height. The sticky menu bar then
// scrolls away with the page and "Berechnen" shrinks to a compact bar
// (style.css, :root[data-short]), and the field being typed in stays in
// sight with its plant's name above it, clear of both bars. The visual
// viewport is what is seen: the keyboard and a pinch zoom shrink it, not
// the layout viewport.
import { layouts } from './layouts.js';

(() => {
  const cards = window.matchMedia(layouts.cards);
  const view = window.visualViewport;
  const root = document.documentElement;
  // The bars may take this much of what is seen; beyond it the menu bar
  // goes with the page.
  const barShare = 0.2;
  const margin = 4;

  const seen = () => (view
    ? { top: view.offsetTop, bottom: view.offsetTop + view.height, height: view.height }
    : { top: 0, bottom: window.innerHeight, height: window.innerHeight });

  function judge() {
    const menu = document.getElementById('Menu');
    const short = cards.matches && menu && menu.offsetHeight > barShare * seen().height;
    if (short !== root.hasAttribute('data-short')) root.toggleAttribute('data-short', short);
  }

  const stuck = (el) => getComputedStyle(el).position === 'sticky';

  // The field, and above it its card's title (the plant's name), or the
  // label beside it, between the bars and within what is seen.
  function keepInSight() {
    const field = document.activeElement;
    if (!cards.matches || !(field instanceof HTMLInputElement) || !field.matches('#F_Main input.field')) return;
    const { top: seenTop, bottom: seenBottom } = seen();
    let top = seenTop + margin;
    let bottom = seenBottom - margin;
    const menu = document.getElementById('Menu');
    if (menu && stuck(menu)) top = Math.max(top, menu.getBoundingClientRect().bottom + margin);
    // A "Berechnen" after the field in the page may stand stuck over it at the bottom edge.
    for (const button of document.querySelectorAll('#F_Main .button.calculate')) {
      if (!button.getClientRects().length || !stuck(button)) continue;
      if (!(field.compareDocumentPosition(button) & Node.DOCUMENT_POSITION_FOLLOWING)) continue;
      const rect = button.getBoundingClientRect();
      if (rect.top < seenBottom) bottom = Math.min(bottom, rect.top - margin);
    }
    const own = field.getBoundingClientRect();
    const card = field.closest('.plant-row');
    const title = card ? card.querySelector(':scope > .label') : field.closest('.pair');
    const above = title ? Math.min(title.getBoundingClientRect().top, own.top) : own.top;
    let by = 0;
    if (own.bottom > bottom) by = own.bottom - bottom;
    if (above - by < top) by = above - top;
    // Where both do not fit, the field comes first.
    if (own.bottom - by > bottom) by = own.bottom - bottom;
    if (Math.abs(by) >= 1) window.scrollBy({ top: by, behavior: 'instant' });
  }

  // After the browser's own scrolling to the focused field, and once the
  // keyboard has opened or closed.
  const later = (fn) => () => requestAnimationFrame(() => requestAnimationFrame(fn));
  document.addEventListener('focusin', later(keepInSight));
  const resized = () => {
    judge();
    keepInSight();
  };
  if (view) view.addEventListener('resize', later(resized));
  window.addEventListener('resize', later(resized));
  cards.addEventListener('change', later(resized));
  // The menu bar grows with large text and with the notice that entries are not kept.
  const watch = () => {
    const menu = document.getElementById('Menu');
    if (menu) new ResizeObserver(later(resized)).observe(menu);
  };
  judge();
  watch();
})();
