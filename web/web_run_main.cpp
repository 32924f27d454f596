// pegstorm_webrun: the headless run of the web build (web_run.cpp), built natively, so that
// make test-web can compare a run of the wasm build under node with the same run here.
//
//   pegstorm_webrun [pegstorm's options] [--trace FILE]
//
// --trace writes one line per frame: a hash of the board's state, money, pillar hits and every
// ball's position.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "web/web_run.h"

int main(int argc, char** argv) {
  std::vector<char*> args;
  const char* tracePath = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc) {
      tracePath = argv[++i];
    } else {
      args.push_back(argv[i]);
    }
  }
  engine::CommandLine cl = engine::ParseCommandLine(static_cast<int>(args.size()), args.data());
  if (!cl.error.empty()) {
    std::fprintf(stderr, "pegstorm_webrun: %s\n%s", cl.error.c_str(), engine::Usage());
    return 2;
  }
  if (!cl.assetsDir.empty()) engine::Resources::SetRoot(cl.assetsDir);
  engine::Debug::SetEchoToStderr(cl.verbose);
  std::FILE* trace = tracePath ? std::fopen(tracePath, "w") : nullptr;
  if (tracePath && !trace) {
    std::fprintf(stderr, "pegstorm_webrun: cannot write %s\n", tracePath);
    return 1;
  }
  int rc = pegstorm::web::RunHeadless(cl, trace);
  if (trace) std::fclose(trace);
  return rc;
}
