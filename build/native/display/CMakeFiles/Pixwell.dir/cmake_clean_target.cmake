file(REMOVE_RECURSE
  "libPixwell.a"
)
