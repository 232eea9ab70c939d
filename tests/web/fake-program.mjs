// A stand-in for the page's program (emscripten's Module) for the page's modules under node:
// a memory with _malloc and _free that counts what is not freed, UTF8ToString, and the
// program's calls given as functions of their strings.
export function fakeProgram() {
  const program = { HEAPU8: new Uint8Array(1 << 16), live: new Set(), top: 8 };
  program._malloc = (size) => {
    const pointer = program.top;
    program.top += size;
    program.live.add(pointer);
    return pointer;
  };
  program._free = (pointer) => program.live.delete(pointer);
  program.UTF8ToString = (pointer) => {
    const end = program.HEAPU8.indexOf(0, pointer);
    return new TextDecoder().decode(program.HEAPU8.subarray(pointer, end));
  };
  // A string the program hands back: in its memory, freed by the caller or left (a static).
  program.give = (text) => {
    const bytes = new TextEncoder().encode(text);
    const pointer = program._malloc(bytes.length + 1);
    program.HEAPU8.set(bytes, pointer);
    program.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  };
  // The program's call `name`: its first `strings` arguments read as strings, its answer a
  // string in the program's memory, left there as the program's own.
  program.define = (name, strings, call) => {
    program[name] = (...args) => program.give(call(...args.map((a, i) => (i < strings ? program.UTF8ToString(a) : a))));
  };
  return program;
}
