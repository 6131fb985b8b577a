// The fresh-mass worked example shared by the browser tests: the main
// plants' grams, and the bytes its export must have (the desktop's file).
export const freshMains = ['620', '580', '710', '655', '590', '630', '700', '615', '560', '645', '600', '680', '590', '625'];

export function freshMassExampleFile() {
  const lines = ['Sch\xe4tzung des Frischmasse-Ertrags', ' ', 'Hauptpflanze;Nebentriebe'];
  const tillers = { 710: '85;0;0;0', 560: '40;35;0;0' };
  for (const mass of freshMains) lines.push(`${mass};${tillers[mass] || '0;0;0;0'}`);
  for (let i = 0; i < 6; ++i) lines.push('0;0;0;0;0');
  lines.push(' ', 'Anzahl Pflanzen:;14', 'Frischmasse je Hektar (dt/ha):;597,3');
  return Buffer.from(lines.map((line) => `${line}\r\n`).join(''), 'latin1');
}
