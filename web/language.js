// The page's language: its own sentences and its markup's texts from the program's catalogs
// (po/), as the terminal's messages are; English, the message itself, until the program has
// loaded and where no catalog matches.
export let pageLanguage = 'en';
export let linkLanguage = '';  // the link's lang=, which the link to a run keeps
const translations = new Map();

// Bytes the program reads, in its memory with a zero after them; the caller frees the pointer.
export function programBytes(program, bytes) {
  const pointer = program._malloc(bytes.length + 1);
  const heap = program.HEAPU8 || HEAPU8;
  heap.set(bytes, pointer);
  heap[pointer + bytes.length] = 0;
  return pointer;
}

// A string the program reads, as UTF-8 bytes.
export function programString(program, text) {
  return programBytes(program, new TextEncoder().encode(text));
}

// The program's answer to `call` with the strings `texts`, as text.
export function askProgram(program, call, texts, ...rest) {
  const pointers = texts.map((text) => programString(program, text));
  const answer = (program.UTF8ToString || UTF8ToString)(call(...pointers, ...rest));
  pointers.forEach((pointer) => program._free(pointer));
  return answer;
}

// The language of `link` (the link's lang=, "" when it has none) and of the browser's
// languages in order, as the program chooses it; the language it now speaks.
export function useLanguage(program, link, browser) {
  if (!program._onp_use_language) return 'en';
  return askProgram(program, program._onp_use_language, [link, browser.join(':')]);
}

// The catalog's text for `key` (a message, or a context and a message), the key itself where
// it has none.
export function catalogText(key) {
  if (pageLanguage === 'en') return key;
  let text = translations.get(key);
  if (text === undefined) {
    text = askProgram(Module, Module._onp_translate, [key]);
    translations.set(key, text);
  }
  return text;
}

// The sentence `message` in the page's language.
export function tr(message) {
  return catalogText(message);
}

// The sentence `message` in `context` (a word that is a button's and a heading's both), as
// gettext keys it: the context, U+0004, the message.
export function trc(context, message) {
  const text = catalogText(`${context}\u0004${message}`);
  return text.includes('\u0004') ? message : text;
}

// The sentence for `n`: `singular` or `plural` in English, the catalog's form for `n` else.
export function trn(singular, plural, n) {
  if (pageLanguage === 'en') return n === 1 ? singular : plural;
  return askProgram(Module, Module._onp_translate_plural, [singular, plural], n);
}

// `text` with {1} to {9} replaced by `values`, as the program fills its messages.
export function fill(text, ...values) {
  return text.replace(/\{([1-9])\}/g, (whole, k) => (k <= values.length ? String(values[k - 1]) : whole));
}

// A number with the decimal sign of the page's language.
export function decimal(number, digits) {
  return number.toLocaleString(pageLanguage, { minimumFractionDigits: digits, maximumFractionDigits: digits });
}

// The message of a text of the markup marked data-tr: its text, blanks joined, with each
// element in it as {1}, {2}... in order (a field, a key, a piece of code), so that a
// translation may place them.
export function markupMessage(element) {
  let k = 0;
  return Array.from(element.childNodes, (node) => (node.nodeType === Node.ELEMENT_NODE ? `{${++k}}`
    : node.nodeType === Node.TEXT_NODE ? node.data : '')).join('').replace(/\s+/g, ' ').trim();
}

// The markup's texts in the page's language: each element marked data-tr (data-tr="x": in
// context x; its elements kept,
// where the translation places them) and each aria-label. A translation that leaves out one
// of the elements is not used: the element would be lost.
export function translateMarkup() {
  for (const element of document.querySelectorAll('[data-tr]')) {
    const children = [...element.children];
    const message = markupMessage(element);
    const text = element.dataset.tr ? trc(element.dataset.tr, message) : tr(message);
    const parts = text.split(/\{([1-9])\}/);
    const placed = parts.filter((part, i) => i % 2 === 1).map(Number);
    if (children.some((child, i) => !placed.includes(i + 1))) continue;
    element.replaceChildren(...parts.map((part, i) => (i % 2 === 1 ? children[part - 1] || '' : part)));
  }
  for (const element of document.querySelectorAll('[aria-label]')) {
    element.setAttribute('aria-label', tr(element.getAttribute('aria-label')));
  }
}

// The page in the language of the link's lang= or else the browser's: the program's messages,
// the page's sentences, its markup and its lang attribute.
export function choosePageLanguage(link) {
  linkLanguage = link;
  pageLanguage = useLanguage(Module, link, navigator.languages || [navigator.language]);
  translations.clear();
  document.documentElement.lang = pageLanguage;
  if (pageLanguage === 'en') return;
  translateMarkup();
  // The table's stage column holds the longest name of a stage, a character of its own font
  // (narrower than the column's) to each column of the monospace font.
  const longest = Math.max(...['validation', 'conversion', 'evaluation'].map((stage) => tr(stage).length));
  document.documentElement.style.setProperty('--stage-column', Math.max(10, longest) + 'ch');
}
