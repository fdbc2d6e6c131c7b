# Sourced by the seed scripts that write their seeds with the container
# compiler: `seeds_into TARGET TOOL` picks fuzz/corpus/TARGET and the tool,
# then each `seed NAME DOCUMENTS` compiles one container source (the
# <document> elements given) into the seed NAME.
seeds_into() {
  seed_out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/corpus/$1"
  seed_tool=$2
  seed_work=$(mktemp -d)
  trap 'rm -rf "$seed_work"' EXIT
  mkdir -p "$seed_out"
}

seed() {  # name, documents
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<container-source>%s</container-source>\n' "$2" \
    >"$seed_work/$1.xml"
  "$seed_tool" "$seed_work/$1.xml" "$seed_out/$1"
}
