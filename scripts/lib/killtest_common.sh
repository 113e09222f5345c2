# Sourced by the kill tests from the repository's root: installs what they need (python3 too) and
# builds the tree, quietly.
scripts/setup.sh
command -v python3 >/dev/null || {
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends python3
}
scripts/build.sh >/dev/null
