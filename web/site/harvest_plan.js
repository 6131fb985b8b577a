// "Ernteplan": which field to chop on which day, as the core's Season plans
// it (shell.plan) for the chopper's capacity typed and the fields ticked
// (all at first): the capacity, the summary, the day table, the field table,
// the fields left out and the legend; saved for the contractor as the core's
// CSV, and printed alone on one A4 page by the print stylesheet. Every word,
// number and mark is the core's; a capacity it refuses is said below its box,
// which takes the focus where the plan was asked from it (or for the CSV or
// the print), not where a tick asked it.
import { button, element } from './elements.js';

const table = (className, heads, rows) => element('div', { className: 'plan-scroll' }, [
  element('table', { className }, [
    element('thead', {}, [element('tr', {}, heads.map((text) => element('th', { scope: 'col', textContent: text })))]),
    element('tbody', {}, rows),
  ]),
]);

const leftOutList = (lines) => (lines.length
  ? [element('ul', { className: 'plan-left-out' }, lines.map((line) => element('li', { textContent: line })))]
  : []);

// The plan's parts, for the view and for the page printed alike. A row's
// mark ("Häcksler steht", "nach 35 % TM") follows the fields of the day, or
// the field's name: the cell at `marked`.
function planParts(plan, word) {
  const row = (cells, marked, { late, idle, mark }) => {
    const tr = element('tr', {}, cells.map((text, i) => element('td', {}, [
      text,
      ...(i === marked && mark ? [element('span', { className: 'plan-mark', textContent: text ? ` · ${mark}` : mark })] : []),
    ])));
    if (late) tr.classList.add('plan-late');
    if (idle) tr.classList.add('plan-idle');
    return tr;
  };
  return [
    element('p', { className: 'plan-capacity', textContent: plan.capacity }),
    element('p', { className: 'plan-summary', textContent: plan.summary }),
    table('plan-days', ['ColumnDay', 'ColumnField', 'ColumnArea', 'ColumnTonnes'].map(word),
      plan.days.map((d) => row([d.day, d.fields.join(', '), d.area, d.tonnes], 1, d))),
    table('plan-fields', ['ColumnField', 'ColumnArea', 'ColumnWindow', 'ColumnChopped', 'ColumnTonnes'].map(word),
      plan.fields.map((f) => row([f.name, f.area, f.window, f.chopped, f.tonnes], 0, f))),
    ...leftOutList(plan.leftOut),
    ...(plan.legend.length ? [element('ul', { className: 'plan-legend' }, plan.legend.map((line) => element('li', { textContent: line })))] : []),
  ];
}

// `fields()` the season's fields as the list gives them ({ fieldId, name }),
// `target()` the view's target DM, `today()` [year, month, day], from
// which the plan begins; `save(name, bytes, title)` hands a file
// to the browser; `after` puts the focus back when the view closes.
export function harvestPlan({ shell, word, fields, target, today, save, showError, after }) {
  const capacity = element('input', { id: 'EP_Leistung', type: 'text', inputMode: 'decimal', autocomplete: 'off', enterKeyHint: 'go', spellcheck: false });
  const problem = element('p', { id: 'EP_Leistung_Fehler', className: 'field-box-problem', hidden: true });
  const spoken = element('p', { className: 'visually-hidden' });
  spoken.setAttribute('role', 'alert');
  const choices = element('fieldset', { className: 'season-fields plan-choice' });
  const shown = element('div', { id: 'EP_Plan', className: 'plan-shown' });
  const form = element('form', { className: 'plan-form' }, [
    element('div', { className: 'field-box' }, [
      element('label', { htmlFor: capacity.id, textContent: word('PlanCapacity') }),
      element('div', { className: 'plan-capacity-row' }, [capacity, element('button', { id: 'EP_Planen', className: 'button', textContent: word('ComputePlan') })]),
      problem,
    ]),
    spoken,
    choices,
  ]);
  const title = element('h2', { id: 'EP_Titel', textContent: word('HarvestPlan') });
  const dialog = element('dialog', { id: 'EP_Dialog', className: 'fields-dialog plan-view' }, [
    element('div', { className: 'fields-head' }, [title, button('EP_Schliessen', word('Close'), () => dialog.close())]),
    form,
    shown,
    element('div', { className: 'fields-actions plan-actions' }, [
      button('EP_CSV', word('SavePlanCsv'), saveCsv),
      button('EP_Drucken', word('PrintPlan'), printPlan),
    ]),
  ]);
  dialog.setAttribute('aria-labelledby', 'EP_Titel');
  // The page printed: the plan alone, drawn anew at each print.
  const printed = element('article', { id: 'EP_Druck', className: 'harvest-plan-print' });

  const ticked = () => [...choices.querySelectorAll('input[value]')].filter((box) => box.checked).map((box) => box.value);
  const asked = () => [ticked(), capacity.value, target(), ...today()];

  function unmark() {
    problem.hidden = true;
    problem.textContent = '';
    spoken.textContent = '';
    capacity.removeAttribute('aria-invalid');
    capacity.removeAttribute('aria-describedby');
  }
  // A refusal of the box below it; where `toBox`, the focus goes to the box,
  // and where it was there already the refusal is said aloud. A tick keeps
  // the focus: the refusal stands beside the box all the same.
  function refuse(message, toBox) {
    const wasThere = document.activeElement === capacity;
    unmark();
    problem.textContent = message;
    problem.hidden = false;
    capacity.setAttribute('aria-invalid', 'true');
    capacity.setAttribute('aria-describedby', problem.id);
    if (wasThere) requestAnimationFrame(() => { if (problem.textContent === message) spoken.textContent = message; });
    if (!toBox) return;
    capacity.focus();
    capacity.select();
  }
  // The plan as the box and the ticks ask for it; null where refused: a
  // capacity refused beside its box, the plan's own refusal (no field to
  // plan) where the plan would be; `toBox` as refuse's.
  function showPlan(toBox) {
    const plan = shell.plan(...asked());
    if (plan.error !== undefined) {
      if (plan.box === 'capacity') {
        refuse(plan.error, toBox);
        shown.replaceChildren();
      } else {
        unmark();
        shown.replaceChildren(
          element('p', { id: 'EP_Keiner', className: 'field-details-problem', textContent: plan.error }),
          ...leftOutList(plan.leftOut ?? []),
        );
      }
      return null;
    }
    unmark();
    shown.replaceChildren(...planParts(plan, word));
    return plan;
  }
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    showPlan(true);
  });
  choices.addEventListener('change', () => showPlan(false));

  // What is saved or printed is the plan the view shows: planned anew as
  // the box says, typed but not yet asked for or not.
  function saveCsv() {
    if (!showPlan(true)) return;
    const file = shell.planCsv(...asked());
    if (file.error !== undefined) {
      showError(file.error);
      return;
    }
    save(file.name, file.bytes, word('SavePlanCsv'));
  }

  function printPlan() {
    const plan = showPlan(true);
    if (!plan) return;
    printed.replaceChildren(element('h1', { textContent: plan.title }), ...planParts(plan, word));
    document.body.classList.add('printing-plan');
    window.print();
  }
  // Printed or not, the next print is the report's unless asked again.
  window.addEventListener('afterprint', () => document.body.classList.remove('printing-plan'));

  dialog.addEventListener('close', () => after());

  function open() {
    choices.replaceChildren(
      element('legend', { textContent: word('PlanFields') }),
      ...fields().map((row) => element('label', { className: 'season-field' }, [
        element('input', { type: 'checkbox', value: row.fieldId, checked: true }),
        element('span', { textContent: row.name }),
      ])),
    );
    showPlan(false);
    dialog.showModal();
    capacity.focus();
  }
  return { dialog, printed, open };
}
