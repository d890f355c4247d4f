file(REMOVE_RECURSE
  "libplatform_doubles.a"
)
