// Where each of the page's layouts applies: the one place that says so.
// The scripts import these; web/build/site.mjs writes them into the style
// sheet wherever a part says "@media (--cards)", "(--window)" or "(--tablet)".
export const layouts = {
  // The cards: phones, narrow windows, and every touch screen.
  cards: '(max-width: 999.98px), (pointer: coarse)',
  // The desktop window's own layout: a mouse, or no pointer, at 1000 CSS px and wider.
  window: '(min-width: 1000px) and (pointer: fine), (min-width: 1000px) and (pointer: none)',
  // Of the cards, those on a touch screen 1000 CSS px and wider.
  tablet: '(min-width: 1000px) and (pointer: coarse)',
};
