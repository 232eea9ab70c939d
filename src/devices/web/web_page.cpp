// The page's side of the web device. The waits are promises that Asyncify lets the C++ side
// await; a zero wait is a MessageChannel message, which the browser does not clamp to 4 ms as
// it does nested timers.
#include "devices/web/web_page.h"

#include <emscripten/emscripten.h>

EM_JS(void, pageShow, (const std::int32_t* cells, int count, int clear, int followX), {
  Module.onpPage.show(HEAP32.subarray(cells >> 2, (cells >> 2) + count * 4), clear != 0, followX);
});

EM_JS(void, pageStatus, (const char* state), { Module.onpPage.status(UTF8ToString(state)); });

EM_JS(void, pageStatusLine, (const char* text), { Module.onpPage.line(UTF8ToString(text)); });

EM_JS(void, pageAsk, (const char* question, const char* note, const char* typed), {
  if (Module.onpPage.ask)
    Module.onpPage.ask(UTF8ToString(question), UTF8ToString(note), UTF8ToString(typed));
});

EM_JS(void, pageStep, (int step, int paused), {
  if (Module.onpPage.step) Module.onpPage.step(step, paused != 0);
});

EM_ASYNC_JS(void, waitOnPage, (double milliseconds), {
  await new Promise(function(resolve) {
    Module.onpWake = resolve;
    if (milliseconds > 0) {
      setTimeout(resolve, milliseconds);
    } else if (milliseconds == 0) {
      if (!Module.onpChannel) {
        Module.onpChannel = new MessageChannel();
        Module.onpChannel.port1.onmessage = function() {
          Module.onpChannelResolve();
        };
      }
      Module.onpChannelResolve = resolve;
      Module.onpChannel.port2.postMessage(0);
    }
  });
  Module.onpWake = null;
});

// The device sees a plain function: an EM_ASYNC_JS import has a name of its own.
void pageWait(double milliseconds) {
  waitOnPage(milliseconds);
}

EM_JS(void, pageWake, (), {
  if (Module.onpWake) Module.onpWake();
});
