#!/usr/bin/env bash
# The application manifest inside the real Veridane01.scr, read back with a
# resource tool: well-formed XML that runs the program as the invoking user
# (no VirtualStore), names Windows 7 to 11 and declares per-monitor DPI
# awareness, for the systems that read either form of it.
set -euo pipefail
source "$VD_SOURCE_DIR/tests/e2e/lib.sh"

manifest="$VD_TMP/manifest.xml"
# 24 = RT_MANIFEST, 1 = the manifest the system reads when it starts a process.
wrestool -x --raw --type=24 --name=1 "$VD_SCR" >"$manifest" || vd_fail "no manifest resource 1"
[ -s "$manifest" ] || vd_fail "the manifest resource is empty"
xmllint --noout "$manifest" || vd_fail "the manifest is not well-formed XML"

# value XPATH: the text or attribute the expression selects, namespaces ignored.
value() { xmllint --xpath "string($1)" "$manifest"; }
el() { echo "*[local-name()='$1']"; }

level=$(value "//$(el requestedExecutionLevel)/@level")
[ "$level" = asInvoker ] || vd_fail "execution level \"$level\""
[ "$(value "//$(el requestedExecutionLevel)/@uiAccess")" = false ] || vd_fail "uiAccess is not false"

for id in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
          1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  [ "$(value "count(//$(el supportedOS)[@Id='{$id}'])")" = 1 ] || vd_fail "supportedOS {$id} missing"
done

awareness=$(value "//$(el dpiAwareness)")
[ "${awareness%%,*}" = PerMonitorV2 ] || vd_fail "dpiAwareness \"$awareness\""
[ "$(value "namespace-uri(//$(el dpiAwareness))")" = http://schemas.microsoft.com/SMI/2016/WindowsSettings ] ||
  vd_fail "dpiAwareness in the wrong namespace"
[ "$(value "//$(el dpiAware)")" = true/pm ] || vd_fail "dpiAware \"$(value "//$(el dpiAware)")\""
[ "$(value "namespace-uri(//$(el dpiAware))")" = http://schemas.microsoft.com/SMI/2005/WindowsSettings ] ||
  vd_fail "dpiAware in the wrong namespace"
echo "manifest: asInvoker, 4 systems, $awareness / true/pm"
