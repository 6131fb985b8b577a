// The glyphs of the desktop's bitmap buttons (layout.json's "glyph"), drawn
// as small inline SVGs: OK a green return arrow, Cancel a red cross, Close
// a grey cross. app.js puts one before a button's caption.
'use strict';

(() => {
  const svg = 'http://www.w3.org/2000/svg';
  const shapes = {
    ok: [['path', { d: 'M9.5 1.5h4.5v8.5H7v4L1.5 8.5 7 3v3.5h2.5z', fill: '#8c9c74', stroke: '#3e4632', 'stroke-linejoin': 'round' }]],
    cancel: [
      ['path', { d: 'M3.5 3.5l9 9m0-9l-9 9', stroke: '#5c1414', 'stroke-width': 4.2, 'stroke-linecap': 'round' }],
      ['path', { d: 'M3.5 3.5l9 9m0-9l-9 9', stroke: '#d83030', 'stroke-width': 2.2, 'stroke-linecap': 'round' }],
    ],
    close: [['path', { d: 'M4 4l8 8m0-8l-8 8', stroke: '#404040', 'stroke-width': 2, 'stroke-linecap': 'round' }]],
  };
  window.talvenorGlyph = (kind) => {
    const icon = document.createElementNS(svg, 'svg');
    icon.setAttribute('viewBox', '0 0 16 16');
    icon.setAttribute('width', '16');
    icon.setAttribute('height', '16');
    icon.setAttribute('aria-hidden', 'true');
    icon.classList.add('glyph');
    for (const [tag, attributes] of shapes[kind] || []) {
      const part = document.createElementNS(svg, tag);
      for (const [name, value] of Object.entries(attributes)) part.setAttribute(name, String(value));
      icon.append(part);
    }
    return icon;
  };
})();
