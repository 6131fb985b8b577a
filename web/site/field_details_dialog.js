// The dialog of a field's details: the eight boxes as the core shows them
// (shell.detailsOf), handed back as typed (shell.editField). The boxes keep
// what was typed when the core refuses them; a refusal about one box (the
// core names it, { error, box }) is said just below that box, which is
// marked invalid, described by it and given the focus with its text chosen,
// so that a phone scrolls it into view; one about none below all the boxes.
// The dialog closes once the core took them. `saved` gets the act's
// { records, message, fieldId }; `after` puts the focus back.
import { element } from './elements.js';

// The boxes: the core's key, its label's word, and the keyboard a phone
// offers for it. A decimal pad for the area; the positions may be negative,
// and not every phone's decimal pad has a minus, nor a numeric pad the
// date's dots, so those keep the full keyboard.
const boxes = [
  { key: 'name', label: 'FieldName', id: 'Feld_Name', autocomplete: 'off' },
  { key: 'variety', label: 'FieldVariety', id: 'Feld_Sorte', autocomplete: 'off' },
  { key: 'maturity', label: 'FieldMaturity', id: 'Feld_Reifezahl', inputMode: 'numeric' },
  { key: 'sown', label: 'FieldSown', id: 'Feld_Aussaat' },
  { key: 'area', label: 'FieldArea', id: 'Feld_Flaeche', inputMode: 'decimal' },
  { key: 'latitude', label: 'FieldLatitude', id: 'Feld_Breite' },
  { key: 'longitude', label: 'FieldLongitude', id: 'Feld_Laenge' },
  { key: 'notes', label: 'FieldNotes', id: 'Feld_Notizen', multiline: true },
];

export function fieldDetailsDialog({ shell, word }, saved, after) {
  const inputs = new Map(boxes.map((box) => {
    const input = box.multiline
      ? element('textarea', { id: box.id, rows: 4 })
      : element('input', { id: box.id, type: 'text', autocomplete: 'off', inputMode: box.inputMode ?? 'text', enterKeyHint: 'next' });
    return [box.key, input];
  }));
  // A box's line is its description, read with it as it takes the focus;
  // read out as it is said too, it would be heard twice. The line below all
  // the boxes, and `spoken` where a refused box keeps the focus, are read out
  // as they are said.
  const problems = new Map(boxes.map((box) => [box.key, element('p', { id: `${box.id}_Fehler`, className: 'field-box-problem', hidden: true })]));
  const problem = element('p', { id: 'Feld_Fehler', className: 'field-details-problem', hidden: true });
  const spoken = element('p', { className: 'visually-hidden' });
  for (const line of [problem, spoken]) line.setAttribute('role', 'alert');
  const confirm = element('button', { id: 'Feld_Speichern', className: 'button', value: 'ok', textContent: word('Save') });
  const cancel = element('button', { id: 'Feld_Abbrechen', className: 'button', type: 'button', textContent: word('Cancel') });
  const form = element('form', { method: 'dialog', className: 'field-details' }, [
    ...boxes.map((box) => element('div', { className: 'field-box' }, [
      element('label', { htmlFor: box.id, textContent: word(box.label) }),
      inputs.get(box.key),
      problems.get(box.key),
    ])),
    problem,
    spoken,
    element('div', { className: 'fields-actions' }, [confirm, cancel]),
  ]);
  const title = element('h2', { id: 'Feld_Dialog_Titel', textContent: word('EditField') });
  const dialog = element('dialog', { id: 'Feld_Dialog', className: 'fields-dialog field-details-dialog' }, [
    element('div', { className: 'fields-head' }, [title]),
    form,
  ]);
  dialog.setAttribute('aria-labelledby', 'Feld_Dialog_Titel');

  let fieldId = null;
  // Every mark of the last try gone.
  function unmark() {
    for (const line of [problem, ...problems.values()]) {
      line.textContent = '';
      line.hidden = true;
    }
    spoken.textContent = '';
    for (const input of inputs.values()) {
      input.removeAttribute('aria-invalid');
      input.removeAttribute('aria-describedby');
      if (input.enterKeyHint) input.enterKeyHint = 'next';
    }
  }
  function say(message, key) {
    unmark();
    const input = inputs.get(key);
    if (!input) {
      problem.hidden = false;
      problem.textContent = message;
      for (const each of inputs.values()) each.setAttribute('aria-describedby', problem.id);
      return;
    }
    const line = problems.get(key);
    line.hidden = false;
    line.textContent = message;
    input.setAttribute('aria-invalid', 'true');
    input.setAttribute('aria-describedby', line.id);
    if (input.enterKeyHint) input.enterKeyHint = 'done';
    // Refused again where the focus is: no focus to move, so said aloud, a
    // frame after the line was emptied, so that the same words are new.
    if (document.activeElement === input) requestAnimationFrame(() => { if (line.textContent === message) spoken.textContent = message; });
    input.focus();
    input.select();
    // The box's label and the line below it in sight with the box.
    input.closest('.field-box').scrollIntoView({ block: 'nearest' });
  }
  // Enter in a one-line box goes on to the next box, as its key hint says,
  // but in the box just refused, being mended, it tries again (its key
  // hint "done" then); Ctrl+Enter in the notes saves.
  form.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    const index = boxes.findIndex((box) => inputs.get(box.key) === event.target);
    if (index < 0) return;
    if (boxes[index].multiline && !event.ctrlKey) return;
    event.preventDefault();
    const next = boxes[index + 1];
    if (next && !boxes[index].multiline && !event.target.hasAttribute('aria-invalid')) inputs.get(next.key).focus();
    else form.requestSubmit(confirm);
  });
  // The dialog stays open until the core took the boxes.
  form.addEventListener('submit', (event) => {
    if (event.submitter !== confirm) return;
    event.preventDefault();
    const typed = Object.fromEntries([...inputs].map(([key, input]) => [key, input.value]));
    const done = shell.editField(fieldId, typed);
    if (done.error !== undefined) {
      say(done.error, done.box);
      return;
    }
    unmark();
    dialog.close('ok');
    saved(done);
  });
  cancel.addEventListener('click', () => dialog.close('cancel'));
  dialog.addEventListener('close', () => after());

  function ask(id) {
    const shown = shell.detailsOf(id);
    if (shown === null) return;
    fieldId = id;
    for (const [key, input] of inputs) input.value = shown[key];
    unmark();
    dialog.returnValue = '';
    dialog.showModal();
    inputs.get('name').focus();
  }
  return { dialog, ask };
}
