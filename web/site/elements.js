// Elements made in a line: a tag with its properties and children, and a
// button that acts on a click (a tap, Enter or Space).
export const element = (tag, props = {}, children = []) => {
  const el = Object.assign(document.createElement(tag), props);
  el.append(...children);
  return el;
};

export const button = (id, text, onClick) => {
  const el = element('button', { type: 'button', id, className: 'button', textContent: text });
  el.addEventListener('click', onClick);
  return el;
};
