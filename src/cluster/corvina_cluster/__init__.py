"""corvina-cluster: corvina-extract over the machines of a Dask cluster,
with exactly the output of one corvina-extract run.

  records    the framed records corvina-extract writes
  extract_tables  its options and record letters (generated)
  arguments  corvina-cluster's own options, and its help
  planner    the file list cut into chunks
  search     the task a worker runs on one chunk
  cluster    Dask: the cluster, and what a failed chunk is told as
  messages   standard error and the progress line
  merge      corvina-extract --framed merge, and what it is fed
  run        one run: list, chunks, merge
  main       the program's entry point
"""
