#include "app/launcher/verifier_main.h"

#include <cstdio>
#include <cstring>

namespace quorne {

bool wants_verifier(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--verifier") == 0) return true;
  return false;
}

int verifier_main(int, char**) {
  // Filled by the verifier: until then every job is refused.
  std::printf("@@RESULT {\"ok\":false,\"error\":\"aucune partie à vérifier\",\"version\":\"%s\"}\n",
              QUORNE_VERSION);
  return 0;
}

}  // namespace quorne
