# Tests of the batch status, results list, footer and save-failure alert.
