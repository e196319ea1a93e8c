"""Letter data for tracing: pictures, skeletons, writing routes, checkpoints."""
