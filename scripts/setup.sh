#!/usr/bin/env bash
# Installs what Nivora needs from Debian's packages, builds it, and starts it or runs its tests.
#   scripts/setup.sh start   build, make the demo data folder once, start the program
#   scripts/setup.sh test    build and run every test
#   scripts/setup.sh build   install and build only
#   scripts/setup.sh bench   build and run the benchmarks
#   scripts/setup.sh paket   build the program and its Debian package into build/paket/
#   scripts/setup.sh screenshot [DIR]   pictures of the login, main window and shared widgets under Xvfb,
#                                       and of every window at 1366x768 and 1920x1080 (DIR/1366x768, ...)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${NIVORA_BUILD:-$ROOT/build}"
DEMO="${NIVORA_DEMO:-$BUILD/demo-veri}"

PACKAGES=(
  cmake g++ make pkg-config                          # toolchain
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n # Qt Widgets, PrintSupport, Test; Turkish Qt texts
  qt6-charts-dev libqt6opengl6-dev                   # the charts of "Grafikler" (Qt Charts, GPL-3; its CMake
                                                     # package needs Qt6OpenGL, which qt6-charts-dev lacks)
  libgl-dev                                          # needed by Qt6Gui's CMake package
  libx11-dev libxtst-dev                             # Caps Lock switched on through XTest on X11
  firebird-dev libfbclient2                          # Firebird object API and client
  firebird3.0-server-core firebird3.0-utils          # embedded engine; isql-fb and gbak
  firebird3.0-server                                 # the server binary; tests start their own on loopback
  libsodium-dev                                      # password hashes
  libkainjow-mustache-dev                            # report templates
  python3-xlrd poppler-utils                         # independent readers of the .xls and PDF outputs in tests
  fonts-liberation2 fonts-dejavu-core                # the documents' fonts, same on every machine
  tango-icon-theme                                   # the icons the program carries (public domain)
  xvfb xauth                                         # a display for screenshots and headless starts
  valgrind                                           # leak checks in the test run
  debhelper dpkg-dev librsvg2-bin                    # the Debian package (icons drawn from the SVG)
  lintian appstream desktop-file-utils               # the test run checks the package as Debian would
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Kuruluyor: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j"$(nproc)"
}

run_tests() {
  cd "$BUILD"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
}

start() {
  local login="$DEMO/.demo-giris"
  if ! ls "$DEMO" 2>/dev/null | grep -qi '^firma\.fdb$'; then
    # The demo's password is made here once and kept beside the demo data (owner-only), so
    # every start can show how to sign in.
    local password
    password="$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 10)"
    printf '%s\n' "$password" | NIVORA_KLASOR="$BUILD/bin" "$BUILD/bin/nivora" --kur "$DEMO" --firma DEMO --kullanici yonetici --sifre - --ornek
    (umask 077; printf 'Firma kodu: DEMO   Kullanıcı: yonetici   Şifre: %s\n' "$password" > "$login")
  fi
  [[ -f "$login" ]] && echo "Demo girişi -> $(cat "$login")"
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Ekran bulunamadı: program sanal ekranda (Xvfb) başlatılıyor."
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$BUILD/bin/nivora"
  fi
  exec "$BUILD/bin/nivora"
}

DEV_PACKAGES=(imagemagick xdotool)  # screenshots only

screenshot() {
  local out="${1:-$BUILD/ekran}" work display=":97"
  for p in "${DEV_PACKAGES[@]}"; do PACKAGES+=("$p"); done
  install_missing
  mkdir -p "$out"
  work="$(mktemp -d)"
  trap 'kill "${app:-0}" "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' RETURN
  NIVORA_KLASOR="$work/program" "$BUILD/bin/nivora" --kur "$work/veri" --sifre ekran123 --ornek >/dev/null
  Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY="$display" NIVORA_KLASOR="$work/program" "$BUILD/bin/nivora" >/dev/null 2>&1 & app=$!
  sleep 3
  DISPLAY="$display" import -window root "$out/giris.png"
  DISPLAY="$display" xdotool type DEMO; DISPLAY="$display" xdotool key Return
  DISPLAY="$display" xdotool type yonetici; DISPLAY="$display" xdotool key Return
  DISPLAY="$display" xdotool type ekran123; DISPLAY="$display" xdotool key Return
  sleep 3
  DISPLAY="$display" import -window root "$out/ana-pencere.png"
  DISPLAY="$display" NIVORA_TEST_DB= "$BUILD/bin/ui_gallery" "$out/vitrin.png"
  DISPLAY="$display" NIVORA_TEST_DB= "$BUILD/bin/ui_gallery" "$out/rezervasyon.png" rezervasyon
  # The program first, while it still has its display; then the display.
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  # Every window on the two screens the program must read well on.
  local size
  for size in 1366x768 1920x1080; do
    Xvfb "$display" -screen 0 "${size}x24" >/dev/null 2>&1 & xvfb=$!
    sleep 1
    DISPLAY="$display" NIVORA_TEST_DB= "$BUILD/bin/ui_gallery" "$out/$size" pencereler >/dev/null
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  echo "Ekran görüntüleri: $out"
}

cmd="${1:-start}"
shift || true
case "$cmd" in
  deps) install_missing ;;
  build) install_missing; build ;;
  test) install_missing; build; run_tests "$@" ;;
  start) install_missing; build; start ;;
  bench) install_missing; build; "$BUILD/bin/bench_board" "$@"; "$BUILD/bin/bench_export"; "$BUILD/bin/bench_availability"
         "$BUILD/bin/bench_genel_durum"; "$BUILD/bin/bench_backup"; "$BUILD/bin/bench_grid"; "$BUILD/bin/bench_workstations"
         "$BUILD/bin/bench_takvim"; "$BUILD/bin/bench_grafikler"; "$BUILD/bin/bench_degisiklik"
         "$BUILD/bin/bench_hatirlatmalar"; "$BUILD/bin/bench_bakiye" ;;
  screenshot) install_missing; build; screenshot "$@" ;;
  paket) install_missing
         cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
         cmake --build "$BUILD" -j"$(nproc)" --target nivora
         bash "$ROOT/scripts/paket.sh" "$BUILD" ;;
  *) echo "kullanım: $0 start|test|build|bench|screenshot|paket" >&2; exit 2 ;;
esac
