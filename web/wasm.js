// The page's program, packed in the page gzipped (pack_page.py), unpacked as it loads: in the
// page and in the table's worker, which gets the packed bytes in its source.
export function unpackWasm(packed) {
  const bytes = Uint8Array.from(atob(packed), (ch) => ch.charCodeAt(0));
  return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
}

// Module.instantiateWasm for the program packed as `packed` (a function that gives it: the
// page reads it once the element stands, after its own script).
export function instantiateFrom(packed) {
  return (imports, receive) => {
    Promise.resolve().then(packed).then(unpackWasm).then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => receive(result.instance, result.module))
        .catch(() => {
          // A browser without DecompressionStream (before 2023) cannot run the page.
          if (typeof document === 'undefined') throw new Error('the program did not load');
          document.getElementById('status').textContent = 'This browser cannot run the program of this page.';
        });
    return {};
  };
}

export function packedWasm() {
  return document.getElementById('onp-wasm').textContent;
}
