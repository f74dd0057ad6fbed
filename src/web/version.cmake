# Writes SITE/sw.js from TEMPLATE with the site's version: a hash of the
# files the worker caches.
set(hashes "")
foreach(f index.html game.js goblin-floor.js goblin-floor.wasm goblin-floor.data manifest.webmanifest icon-192.png
          icon-512.png)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${h}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${TEMPLATE} worker)
string(REPLACE "@GF_WEB_VERSION@" "${version}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
