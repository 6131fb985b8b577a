// The wide layout is the window's 1024 × 768 px. Where the viewport is a
// little narrower (a 1024-px screen with a scroll bar) or shorter (a
// laptop's browser with its bars), the window is scaled down to fit whole,
// as the desktop program is seen whole.
import { layouts } from './layouts.js';

(() => {
  const wide = window.matchMedia(layouts.window);
  let shown = '1';  // style.css's own default
  const fit = () => {
    const scale = String(wide.matches ? Math.min(1, window.innerWidth / 1024, window.innerHeight / 768) : 1);
    // Only a change: setting it restyles the whole page, which a slow phone feels.
    if (scale === shown) return;
    shown = scale;
    document.documentElement.style.setProperty('--fit', scale);
  };
  window.addEventListener('resize', fit);
  fit();
})();
